// Inside the cube-map update pass (scene/update_cube_map.cpp).
#pragma once

#include <cstdint>

// Six 90-degree views from sphere `index`'s centre, each taken into its face of `cubeMap`;
// ends with the main view's viewport given back (restoreMainViewport). The views are drawn side by
// side where the window holds three faces across and two up, otherwise in its corner.
void updateCubeMap(std::uint32_t cubeMap, int index);
// The pass's two savings, which leave every face as it would be without them. Both are on;
// the tests and the benchmark switch one off to compare.
// Skip the draws that lie wholly outside a face's view (scene/face_volume.h).
extern bool g_skipUnseenDraws;
// Draw the six faces side by side (three across, two up) and take them after, where the
// window holds that; otherwise each face in the corner, taken before the next is drawn.
extern bool g_facesSideBySide;
