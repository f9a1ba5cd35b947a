// The skybox's shape, with no GL in it: the box's extents, its corners, the corners of each face
// and their texture coordinates. The scene draws the box from it; tools/make_pictures paints
// the six pictures to fit it, and its tests hold the pictures against it.
#pragma once

#include <cstdint>

// Half the box's width (its walls' distance from the eye) and half its height (the ceiling's
// and the ground's): three times as wide as high, about the eye.
constexpr double kSkyboxHalfWidth = 38.4;
constexpr double kSkyboxHalfHeight = 12.8;

namespace skybox_shape {
constexpr float kW = static_cast<float>(kSkyboxHalfWidth);
constexpr float kH = static_cast<float>(kSkyboxHalfHeight);
} // namespace skybox_shape

// The ground's four corners, then the ceiling's above them.
inline constexpr float kSkyboxCorners[8][3] = {
    {-skybox_shape::kW, skybox_shape::kW, -skybox_shape::kH},
    {skybox_shape::kW, skybox_shape::kW, -skybox_shape::kH},
    {skybox_shape::kW, -skybox_shape::kW, -skybox_shape::kH},
    {-skybox_shape::kW, -skybox_shape::kW, -skybox_shape::kH},
    {-skybox_shape::kW, skybox_shape::kW, skybox_shape::kH},
    {skybox_shape::kW, skybox_shape::kW, skybox_shape::kH},
    {skybox_shape::kW, -skybox_shape::kW, skybox_shape::kH},
    {-skybox_shape::kW, -skybox_shape::kW, skybox_shape::kH},
};

// The corners of each face in drawing order: the walls in panorama order (+Y, +X, -Y, -X), then
// ceiling and ground; face k shows skybox picture k. Every quad runs counter-clockwise seen from
// inside, so back-face culling keeps all six.
inline constexpr std::uint16_t kSkyboxFaces[6][4] = {
    {0, 1, 5, 4}, {1, 2, 6, 5}, {2, 3, 7, 6}, {3, 0, 4, 7}, {6, 7, 4, 5}, {1, 0, 3, 2},
};

// The texture coordinates of a face's corners, in the order of kSkyboxFaces: each picture
// covers its face exactly once.
inline constexpr float kSkyboxTexCoords[4][2] = {
    {0.0f, 0.0f}, {1.0f, 0.0f}, {1.0f, 1.0f}, {0.0f, 1.0f}};
