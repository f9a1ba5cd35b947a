// The six skybox pictures: which part of the box each one covers and how its axes run.
#pragma once

#include "tools/make_pictures/colour.h"
#include "tools/picture_io/rgb_picture.h"

// One face of the box, 76.8 across and 25.6 high about the eye: the point at texture
// coordinates (s, t) is origin + s * sAxis + t * tAxis.
struct SkyboxFace {
    int width;
    int height;
    Vec3 origin;
    Vec3 sAxis;
    Vec3 tAxis;
};

// In the order the skybox draws them (face k is written to kScenePicturePaths[k]'s file): the walls
// at y = +38.4, x = +38.4, y = -38.4, x = -38.4 (t upward, s to the right as seen from inside, so
// they join into one panorama), then the ceiling (s toward -x, t toward +y) and the ground (s
// toward -x, t toward -y).
extern const SkyboxFace kSkyboxFaces[6];

// Unit view direction from the box's centre through texture coordinates (s, t) of a face.
Vec3 skyboxDirection(const SkyboxFace& face, double s, double t);

picture_io::RgbPicture renderSkyboxFace(int index);
