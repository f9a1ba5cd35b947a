// The six skybox pictures: the landscape seen from the box's centre through each face of the
// box the scene draws (scene/skybox_shape.h).
#include "tools/make_pictures/skybox_faces.h"

#include "scene/skybox_shape.h"
#include "tools/make_pictures/landscape.h"
#include "tools/make_pictures/picture.h"

namespace {

const double kHalfWidth = kSkyboxHalfWidth;
const double kHalfHeight = kSkyboxHalfHeight;
const double kWidth = 2.0 * kHalfWidth;
const double kHeight = 2.0 * kHalfHeight;

// A wall texel is about 0.1 units of box and a ceiling texel 0.15, at 38 and 13 units from
// the eye: at an 800 x 600 view with 70 degrees of height (about 430 pixels per unit of
// tangent) a wall texel comes to about one pixel. Ground is mostly hidden by the floor.
const int kWallWidth = 1024;
const int kWallHeight = 256;
const int kSamples = 3;

} // namespace

// Each face's corner at (s, t) = (0, 0) and the box's edges along which s and t grow.
// clang-format off
const SkyboxPicture kSkyboxPictures[6] = {
    {kWallWidth, kWallHeight, {-kHalfWidth,  kHalfWidth, -kHalfHeight}, { kWidth, 0.0, 0.0}, {0.0, 0.0, kHeight}},
    {kWallWidth, kWallHeight, { kHalfWidth,  kHalfWidth, -kHalfHeight}, {0.0, -kWidth, 0.0}, {0.0, 0.0, kHeight}},
    {kWallWidth, kWallHeight, { kHalfWidth, -kHalfWidth, -kHalfHeight}, {-kWidth, 0.0, 0.0}, {0.0, 0.0, kHeight}},
    {kWallWidth, kWallHeight, {-kHalfWidth, -kHalfWidth, -kHalfHeight}, {0.0,  kWidth, 0.0}, {0.0, 0.0, kHeight}},
    {512,        512,         { kHalfWidth, -kHalfWidth,  kHalfHeight}, {-kWidth, 0.0, 0.0}, {0.0,  kWidth, 0.0}},
    {256,        256,         { kHalfWidth,  kHalfWidth, -kHalfHeight}, {-kWidth, 0.0, 0.0}, {0.0, -kWidth, 0.0}},
};
// clang-format on

Vec3 skyboxDirection(const SkyboxPicture& face, double s, double t) {
    return normalize(face.origin + face.sAxis * s + face.tAxis * t);
}

picture_io::RgbPicture renderSkyboxPicture(int index) {
    const SkyboxPicture& face = kSkyboxPictures[index];
    return renderPicture(
        face.width, face.height, kSamples,
        [&face](double s, double t) {
            return toDisplay(landscapeColour(skyboxDirection(face, s, t)));
        },
        100 + index);
}
