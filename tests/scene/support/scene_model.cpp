/*
 * Predicts by ray tracing what each pixel of a rendered picture shows, and counts where the
 * picture differs. For each pixel compare calls expect, which traces the pixel's centre and its
 * surroundings; a hit on the skybox or floor then becomes a colour through rampColour. The ramp
 * images and the predicted colours are both computed from rampLevel and surfaceCode, so they
 * change together. The numeric order of Surface links names, blue codes and image files, and must
 * stay the same in all of them.
 */
#include "tests/scene/support/scene_model.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace model {

namespace {

using view::kFloorHalfWidth;
using view::kFloorHeight;
// A ray that passes farther than this from a cube's centre cannot touch it, whichever way the
// cube is turned.
constexpr double kCubeReach = view::kCubeBoundingRadius + 0.05;

// Indexed by Surface, from Wall0 to Floor. Neighbouring codes are 40 apart, more than twice the
// blue tolerance in compare, so one blue value cannot pass for two surfaces.
const std::uint8_t kSurfaceCodes[7] = {0, 40, 80, 120, 160, 200, 240};

// Pixel i of a ramp image.
double rampLevel(int i) {
    // Takes the ramp at the pixel's centre: pixel 0 gives 2 and pixel 63 gives 253, so neither end
    // reaches 0 or 255.
    return std::round(255.0 * (i + 0.5) / rig::kTestImageSize);
}

// A ramp image sampled with linear filtering and clamping at coordinate s.
double rampAt(double s) {
    const int last = rig::kTestImageSize - 1;
    // Texel i has its centre at (i + 0.5) / 64, hence the half texel taken off. At s = 0.5, u is
    // 31.5, and the mean of levels 126 and 129 is 127.5.
    const double u = std::clamp(s * rig::kTestImageSize - 0.5, 0.0, static_cast<double>(last));
    // Stops at the last but one texel so that i + 1 exists. At s = 1 this gives i = 62 and f = 1,
    // which is exactly the last texel.
    const int i = std::min(static_cast<int>(u), last - 1);
    const double f = u - i;
    return rampLevel(i) * (1.0 - f) + rampLevel(i + 1) * f;
}

std::uint8_t toByte(double level) {
    return static_cast<std::uint8_t>(std::clamp(std::lround(level), 0L, 255L));
}

// Distance along the ray to a ball, or infinity. A ball around the eye is not seen: the spheres
// are culled from inside.
double distanceToBall(Vec3 eye, Vec3 direction, Vec3 centre, double radius) {
    // A miss becomes infinity, so it loses every "nearer than" comparison in trace without a case
    // of its own.
    return view::hitSphere(eye, direction, centre, radius)
        .value_or(std::numeric_limits<double>::infinity());
}

bool isScenery(Surface surface) {
    // Relies on the enum listing the surfaces that have a ramp image first, with Floor as the last
    // of them.
    return static_cast<int>(surface) <= static_cast<int>(Surface::Floor);
}

} // namespace

const char* surfaceName(Surface surface) {
    static const char* const names[] = {"wall y+", "wall x+", "wall y-",  "wall x-",  "ceiling",
                                        "ground",  "floor",   "sphere 0", "sphere 1", "cube"};
    return names[static_cast<int>(surface)];
}

std::uint8_t surfaceCode(int surface) {
    // Valid for 0 to 6 only; spheres and cubes have no code, so callers check isScenery first.
    return kSurfaceCodes[surface];
}

rig::PixelFunction rampImage(int surface) {
    const std::uint8_t code = surfaceCode(surface);
    return [code](int x, int y) {
        return rig::Rgb{toByte(rampLevel(x)), toByte(rampLevel(y)), code};
    };
}

void writeRampSceneImages() {
    rig::writeSceneImages([](int face) { return rampImage(face); }, rampImage(6));
}

rig::Rgb rampColour(int surface, double s, double t) {
    return {toByte(rampAt(s)), toByte(rampAt(t)), surfaceCode(surface)};
}

Scene facePassScene(const float (&centres)[2][3], int index, std::uint32_t tick) {
    Scene scene;
    for (int s = 0; s < 2; ++s) {
        scene.sphereCentre[s] = {centres[s][0], centres[s][1], centres[s][2]};
        // A sphere is left out of its own map: for index 0 only sphere 1 is drawn. The cubes of
        // both rings stay in the scene.
        scene.sphereDrawn[s] = s != index;
    }
    scene.eye = scene.sphereCentre[index];
    scene.tick = tick;
    return scene;
}

// The ring's turn depends on the tick alone; its centre is wherever the sphere was put.
Vec3 cubeCentre(const Scene& scene, int sphere, int i) {
    // Subtracting the sphere's own position at this tick leaves just the cube's offset on its
    // ring, which is then added to the centre the scene gives.
    const Vec3 onRing =
        view::cubeCentre(sphere, i, scene.tick) - view::sphereCentre(sphere, scene.tick);
    return scene.sphereCentre[sphere] + onRing;
}

Hit trace(const Scene& scene, Vec3 direction) {
    // With a unit direction the floor's ray parameter is a true length and can be compared with
    // the distances to the balls.
    const Vec3 d = view::normalised(direction);
    double nearest = std::numeric_limits<double>::infinity();
    // The starting surface is never returned: as long as nothing is hit, nearest stays infinite
    // and the skybox answers below.
    Hit hit{Surface::Cube};
    for (int s = 0; s < 2; ++s) {
        if (!scene.sphereDrawn[s]) {
            continue;
        }
        const double distance =
            distanceToBall(scene.eye, d, scene.sphereCentre[s], view::kSphereRadius);
        if (distance < nearest) {
            nearest = distance;
            hit = {s == 0 ? Surface::Sphere0 : Surface::Sphere1};
        }
    }
    for (int s = 0; s < 2; ++s) {
        for (int i = 0; i < 6; ++i) {
            // A cube is stood in for by a ball that encloses it, so a Cube hit means only that a
            // cube may be there. compare does not judge such pixels.
            const double distance =
                distanceToBall(scene.eye, d, cubeCentre(scene, s, i), kCubeReach);
            if (distance < nearest) {
                nearest = distance;
                hit = {Surface::Cube};
            }
        }
    }
    // Only descending rays are tested against the floor, which also keeps the division clear of a
    // zero d.z.
    if (d.z < 0.0) {
        const double distance = (kFloorHeight - scene.eye.z) / d.z;
        const Vec3 p = scene.eye + distance * d;
        if (distance < nearest && std::fabs(p.x) <= kFloorHalfWidth &&
            std::fabs(p.y) <= kFloorHalfWidth) {
            nearest = distance;
            // Maps the floor's extent to texture coordinates 0 to 1, so a hit at x = 0 gives s =
            // 0.5.
            hit = {Surface::Floor, (p.x + kFloorHalfWidth) / (2.0 * kFloorHalfWidth),
                   (p.y + kFloorHalfWidth) / (2.0 * kFloorHalfWidth)};
        }
    }
    // The skybox is the backdrop, taken only when nothing else was hit. Its direction alone
    // decides the point, since the eye is the skybox's centre.
    if (nearest == std::numeric_limits<double>::infinity()) {
        const view::SkyboxHit sky = view::skyboxHit(d);
        return {static_cast<Surface>(sky.face), sky.s, sky.t};
    }
    return hit;
}

const FaceAxes kFaceAxes[6] = {
    {{1, 0, 0}, {0, -1, 0}, {0, 0, -1}},  // +X
    {{-1, 0, 0}, {0, -1, 0}, {0, 0, 1}},  // -X
    {{0, 1, 0}, {0, 0, 1}, {1, 0, 0}},    // +Y
    {{0, -1, 0}, {0, 0, -1}, {1, 0, 0}},  // -Y
    {{0, 0, 1}, {0, -1, 0}, {1, 0, 0}},   // +Z
    {{0, 0, -1}, {0, -1, 0}, {-1, 0, 0}}, // -Z
};

// Maps 0..size to -1..1 across the face. On face 0 of size 64, point (32, 32) gives (1, 0, 0) and
// (64, 32) gives (1, 0, -1). The result is not of unit length; trace normalises it.
Vec3 faceDirection(int face, int size, double x, double y) {
    const FaceAxes& axes = kFaceAxes[face];
    const double s = 2.0 * x / size - 1.0;
    const double t = 2.0 * y / size - 1.0;
    return axes.along + s * axes.right + t * axes.up;
}

Expectation expect(const Scene& scene, const DirectionAt& directionAt, int x, int y) {
    // Linear filtering and the coarser mipmap levels blur a seam over a texel or so.
    constexpr double kSeam = 1.5;
    const double cx = x + 0.5;
    const double cy = y + 0.5;
    const Hit centre = trace(scene, directionAt(cx, cy));
    for (int dy = -1; dy <= 1; ++dy) {
        for (int dx = -1; dx <= 1; ++dx) {
            // For pixels at the border these points fall outside the picture, from -1 to size + 1,
            // so directionAt must accept such coordinates.
            if (trace(scene, directionAt(cx + dx * kSeam, cy + dy * kSeam)).surface !=
                centre.surface) {
                return {false, centre};
            }
        }
    }
    return {true, centre};
}

Tally compare(const rig::Picture& picture, const Scene& scene, const DirectionAt& directionAt,
              const rig::Rgb* sphereColour[2]) {
    // The ramps carry the rounding of filtering and of the mipmap levels; the surface codes
    // only that of filtering.
    constexpr int kRampTolerance = 20;
    // Ramps climb about 4 levels per texel, so the ramp tolerance of 20 allows a shift of some
    // five texels, while blue is held tighter to tell surfaces apart.
    constexpr int kCodeTolerance = 12;
    constexpr int kExamples = 8;
    Tally tally;
    int examples = 0;
    auto note = [&](int x, int y, const char* what, rig::Rgb seen, rig::Rgb wanted) {
        // The counter goes on past the limit, but only the first eight problems are written out.
        if (examples++ < kExamples) {
            tally.firstProblems += "  (" + std::to_string(x) + ", " + std::to_string(y) + ") " +
                                   what + ": " + rig::describe(seen) + " instead of " +
                                   rig::describe(wanted) + "\n";
        }
    };
    for (int y = 0; y < picture.height; ++y) {
        for (int x = 0; x < picture.width; ++x) {
            const Expectation e = expect(scene, directionAt, x, y);
            if (!e.sure) {
                // Seam pixels enter no count, so a tally without errors means something only if
                // its totals are above zero.
                continue;
            }
            const rig::Rgb seen = picture.at(x, y);
            if (isScenery(e.hit.surface)) {
                const rig::Rgb wanted =
                    rampColour(static_cast<int>(e.hit.surface), e.hit.s, e.hit.t);
                ++tally.scenery;
                if (std::abs(seen.r - wanted.r) > kRampTolerance ||
                    std::abs(seen.g - wanted.g) > kRampTolerance ||
                    std::abs(seen.b - wanted.b) > kCodeTolerance) {
                    ++tally.sceneryWrong;
                    note(x, y, surfaceName(e.hit.surface), seen, wanted);
                }
            } else if (e.hit.surface == Surface::Sphere0 || e.hit.surface == Surface::Sphere1) {
                const int s = e.hit.surface == Surface::Sphere0 ? 0 : 1;
                if (sphereColour[s] == nullptr) {
                    // A null colour skips the sphere before it is counted, leaving its total at
                    // zero.
                    continue;
                }
                ++tally.sphere[s];
                // Cube hits match neither branch and go uncounted; spheres are compared with one
                // flat colour, wherever the ray struck them.
                if (!rig::near(seen, *sphereColour[s], view::kTintTolerance)) {
                    ++tally.sphereWrong[s];
                    note(x, y, surfaceName(e.hit.surface), seen, *sphereColour[s]);
                }
            }
        }
    }
    return tally;
}

} // namespace model
