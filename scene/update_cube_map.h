// Inside the cube-map update pass (scene/update_cube_map.cpp).
#pragma once

#include <cstdint>

// Six 90-degree views from sphere `index`'s centre, each copied into its face of `cubeMap`;
// ends with the window's viewport given back through resizeScene.
void updateCubeMap(std::uint32_t cubeMap, int index);
// Rotation (degrees, axis) that turns the eye towards face kCubeFaceTargets[i].
extern const float kFaceViews[6][4];
