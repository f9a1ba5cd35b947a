// Reading and overwriting the texels of the cube maps and overlay textures, for the tests of the
// update pass and the overlay. Each call puts the texture bindings back as it found them.
#pragma once

#include "tests/scene/support/gl_rig.h"
#include "tests/scene/support/scene_model.h"

#include <array>
#include <cstdint>
#include <string>

namespace probe {

using CubeFaces = std::array<rig::Picture, 6>; // in the order +X, -X, +Y, -Y, +Z, -Z

// Level 0 of a face, lowest row first (texel row t = 0 first).
rig::Picture readCubeFace(std::uint32_t cubeMap, int face);
CubeFaces readCubeMap(std::uint32_t cubeMap);
void fillCubeMap(std::uint32_t cubeMap, rig::Rgb colour);

rig::Picture readTexture(std::uint32_t texture);
void fillTexture(std::uint32_t texture, rig::Rgb colour);

int countTexels(const rig::Picture& picture, rig::Rgb colour);
bool samePicture(const rig::Picture& a, const rig::Picture& b);

// The texel a cube-map lookup along `direction` reaches (nearest texel), and its place.
struct Lookup {
    int face;
    int x;
    int y;
};
Lookup lookUp(int size, model::Vec3 direction);
// True when the texels within `radius` of the lookup along `direction` are all near `colour`.
bool lookupShows(const CubeFaces& faces, model::Vec3 direction, rig::Rgb colour, int tolerance,
                 int radius, std::string* seen);

} // namespace probe
