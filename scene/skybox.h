// Inside the skybox (scene/skybox.cpp).
#pragma once

#include <cstdint>

// The box around the eye, writing no depth, so that everything drawn after it lies in front.
void drawSkybox();
struct FaceVolume;
// The same in a face view of the update pass, without the walls that `volume` shows the face
// cannot see (all six when it is null).
void drawSkyboxInFace(const FaceVolume* volume);
// Its six textured quads alone, walls then ceiling and ground.
void drawSkyboxFaces();
extern const float kSkyboxCorners[8][3];
extern const std::uint16_t kSkyboxFaces[6][4];
