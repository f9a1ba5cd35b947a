// The six skybox pictures: which part of the box each one covers and how its axes run.
#pragma once

#include "tools/make_pictures/colour.h"
#include "tools/picture_io/rgb_picture.h"

// The picture of one face of the box (scene/skybox_shape.h): the point of the box at texture
// coordinates (s, t) is origin + s * sAxis + t * tAxis.
struct SkyboxPicture {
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
extern const SkyboxPicture kSkyboxPictures[6];

// Unit view direction from the box's centre through texture coordinates (s, t) of a face.
Vec3 skyboxDirection(const SkyboxPicture& face, double s, double t);

// Picture `index` of kSkyboxPictures.
picture_io::RgbPicture renderSkyboxPicture(int index);
