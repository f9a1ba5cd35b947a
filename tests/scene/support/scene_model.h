// What the test scene must look like from a given eye, worked out by tracing rays through it
// rather than by rendering it, so that pictures read back from GL can be checked texel by texel.
//
// The test scene is painted with ramp images: on every skybox surface and on the floor, red
// grows with the image's s and green with its t, and blue is a code of the surface. A texel
// then tells which surface it shows (blue) and where on it (red, green): a face that looks the
// wrong way, is mirrored or turned shows the wrong surface or runs its ramps the wrong way.
// Ramps survive linear filtering and box-filtered mipmaps unchanged, so the expected colour is
// known everywhere but at the seams between surfaces, which the checks leave out.
#pragma once

#include "tests/scene/support/gl_rig.h"
#include "tests/scene/support/scene_view.h"

#include <cstdint>
#include <functional>
#include <string>

namespace model {

using view::Vec3;

// What a ray shows. Skybox surfaces in the order of the skybox's faces (walls y = +38.4,
// x = +38.4, y = -38.4, x = -38.4, ceiling, ground), then the floor, the two spheres and the
// cubes of the rings.
enum class Surface { Wall0, Wall1, Wall2, Wall3, Ceiling, Ground, Floor, Sphere0, Sphere1, Cube };
const char* surfaceName(Surface surface);

// The blue code of the ramp image of a skybox face (0..5) or of the floor (6).
std::uint8_t surfaceCode(int surface);
// The ramp image of a skybox face (0..5) or of the floor (6).
rig::PixelFunction rampImage(int surface);
// data/ with the seven ramp images.
void writeRampSceneImages();
// The colour a ramp image shows at texture coordinates (s, t).
rig::Rgb rampColour(int surface, double s, double t);

// The scene as one view sees it.
struct Scene {
    Vec3 eye;             // also the centre of the skybox, which is drawn unturned
    Vec3 sphereCentre[2]; // also the centres of the rings
    bool sphereDrawn[2];
    // The tick count the rings are turned by (a frozen clock).
    std::uint32_t tick;
};
// The scene of a cube-map pass for sphere `index`: the eye at its centre, only the other
// sphere drawn; centres as in g_spherePos.
Scene facePassScene(const float (&centres)[2][3], int index, std::uint32_t tick);

// The centre of cube i (0..5) of the ring around sphere s at the given tick.
Vec3 cubeCentre(const Scene& scene, int sphere, int i);

struct Hit {
    Surface surface;
    double s = 0.0; // texture coordinates on a skybox surface or the floor
    double t = 0.0;
};
Hit trace(const Scene& scene, Vec3 direction);

// ---- Cube faces as the update pass must render them -------------------------------------------
// Face k of a cube map (order +X, -X, +Y, -Y, +Z, -Z) looks along `along`; its images run
// upwards towards `up` and rightwards towards `right`.
struct FaceAxes {
    Vec3 along;
    Vec3 up;
    Vec3 right;
};
extern const FaceAxes kFaceAxes[6];
// The scene direction of point (x, y) of face k, in texels from its lower-left corner.
Vec3 faceDirection(int face, int size, double x, double y);

// ---- Checking a picture ------------------------------------------------------------------------
// What a picture must show at pixel (x, y): traced at the pixel's centre and at points around
// it; where they do not all hit the same surface the pixel lies on a seam and is not judged.
struct Expectation {
    bool sure;
    Hit hit;
};
using DirectionAt = std::function<Vec3(double x, double y)>;
Expectation expect(const Scene& scene, const DirectionAt& directionAt, int x, int y);

struct Tally {
    int scenery = 0;        // pixels that must show the skybox or the floor
    int sceneryWrong = 0;   // ... and do not
    int sphere[2] = {0, 0}; // pixels that must show sphere 0 or 1
    int sphereWrong[2] = {0, 0};
    std::string firstProblems; // a few examples, for the failure message
};
// Compares every pixel with the scene: skybox and floor by their ramps, the spheres with
// `sphereColour[s]` (when it is not null; the spheres' maps made uniform by the test, so within
// view::kTintTolerance).
Tally compare(const rig::Picture& picture, const Scene& scene, const DirectionAt& directionAt,
              const rig::Rgb* sphereColour[2]);

} // namespace model
