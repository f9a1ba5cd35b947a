// The six faces of a cube map as the renderer makes, renders and skips them: each face's GL
// target, the view that looks at it and the projection of the face views (how the faces reach
// the cube map is scene/face_transfer.h). The update pass gives them to the GL and the skipping
// of unseen draws works them out on the CPU; both read them here, since a reflection silently
// loses objects the moment the two disagree.
#pragma once

#include <cstdint>

// Every face is CUBE_FACE_SIZE texels square, the build setting (scene/build_settings.h): the
// size of the face views, of the copies and of the cube maps' storage.

// The six cube-map face targets, +X, -X, +Y, -Y, +Z, -Z: the position here is the face index.
extern const std::uint32_t kCubeFaceTargets[6];

// Rotation (degrees, then the axis) that turns the eye towards face kCubeFaceTargets[i].
extern const float kFaceViews[6][4];
// The roll after the kFaceViews rotation of the two X faces: without it they would look along
// -X and +X instead of +X and -X, with +Y up where the cube-map layout has -Y.
extern const float kFaceRoll[4];
bool isRolledFace(int face);

// The rotations of face `face` in the order glRotatef applies them to the modelview matrix:
// its kFaceViews entry, then kFaceRoll where it has one. Returns how many there are (1 or 2).
int faceTurns(int face, const float* turns[2]);

// The projection of every face view: square, 90 degrees across, so that the six views meet
// edge to edge.
constexpr double kFaceFieldOfView = 90.0;
constexpr double kFaceAspect = 1.0;
constexpr double kFaceNearPlane = 1.0;
constexpr double kFaceFarPlane = 500.0;
