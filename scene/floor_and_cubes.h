// Inside the floor and the two rings of cubes (scene/floor_and_cubes.cpp).
#pragma once

#include <cstdint>

struct FaceVolume;
// The marble floor, then the six tumbling, colour-cycling cubes around each sphere, as seen by
// `seenBy`: in a face view of the update pass, without the floor and the cubes that it shows
// the face cannot see; all of them when it is null, as in the main view.
void drawFloorAndCubes(const FaceVolume* seenBy);
// The cube's geometry as a display list of the current context, made by setupScene.
void buildCubeList();
extern std::uint32_t g_cubeList;
