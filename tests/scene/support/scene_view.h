// What the scene must show, worked out independently of the renderer: where the clock puts the
// spheres and cubes, which scene direction each pixel of a view looks along, and what the test
// images show in that direction. The scene tests compare the pixels read back with this.
#pragma once

#include "tests/scene/support/gl_rig.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace view {

struct Vec3 {
    double x;
    double y;
    double z;
};
Vec3 operator+(Vec3 a, Vec3 b);
Vec3 operator-(Vec3 a, Vec3 b);
Vec3 operator*(double k, Vec3 a);
double dot(Vec3 a, Vec3 b);
Vec3 cross(Vec3 a, Vec3 b);
double length(Vec3 a);
Vec3 normalised(Vec3 a);
// Right-handed turn by `degrees` about `axis` (any length), as glRotatef turns.
Vec3 rotated(Vec3 v, double degrees, Vec3 axis);

// ---- Where the clock puts things -----------------------------------------------------------
double spinAt(std::uint32_t tick); // the scene's turn about Z, degrees
Vec3 sphereCentre(int sphere, std::uint32_t tick);
Vec3 cubeCentre(int sphere, int cube, std::uint32_t tick);
rig::Rgb cubeColour(int cube, std::uint32_t tick);
constexpr double kSphereRadius = 6.0;
constexpr double kCubeHalfEdge = 1.25;
constexpr double kCubeBoundingRadius = 2.1651; // half the cube's space diagonal
// The floor: a square of this half width about the scene's origin, at this height.
constexpr double kFloorHalfWidth = 40.0;
constexpr double kFloorHeight = -10.0;

// ---- Views ---------------------------------------------------------------------------------
// A perspective view from `eye`: looking along `forward`, `up` on top, `verticalFov` degrees,
// `width` x `height` pixels from the lower-left corner of the window.
struct Camera {
    Vec3 eye;
    Vec3 forward;
    Vec3 up;
    double verticalFov;
    int width;
    int height;
    // Window pixels [x0, x1) x [y0, y1) that something else covers: not judged.
    struct Rect {
        int x0, y0, x1, y1;
    } covered{0, 0, 0, 0};
    bool isCovered(int px, int py) const {
        return px >= covered.x0 && px < covered.x1 && py >= covered.y0 && py < covered.y1;
    }
    // The direction through the centre of pixel (px, py), py counted from the bottom.
    Vec3 pixelDirection(int px, int py) const;
    // The window position of a scene point; empty when it lies behind the eye.
    std::optional<std::pair<double, double>> project(Vec3 point) const;
};
// The demo's main view at a tick: 70 degrees, 30 units from the centre, the scene spun.
Camera mainView(std::uint32_t tick, int width, int height);

// ---- What the test images show -------------------------------------------------------------
// The skybox as seen from its centre along `direction`: face index and texture coordinates.
struct SkyboxHit {
    int face;
    double s;
    double t;
};
SkyboxHit skyboxHit(Vec3 direction);
// The quadrant (0 lower left, 1 lower right, 2 upper left, 3 upper right) of an image point.
int quadrantOf(double s, double t);

// The coded skybox seen from its centre; nothing where two quadrants may blend.
std::optional<rig::Rgb> codedSkybox(Vec3 direction, int whiteSurface = -1);
// The scene as the main view sees it with the coded images and the clock at `tick`: the colour
// along a ray, or nothing where a sphere or a cube (with a margin) lies on it, or where the
// image may show a blend of two quadrants. `whiteSurface` (a skybox face 0..5, or 6 for the
// floor) is a surface whose image is missing, so that it shows white.
std::optional<rig::Rgb> codedBackground(Vec3 origin, Vec3 direction, std::uint32_t tick,
                                        int whiteSurface = -1);

// ---- Tolerances -----------------------------------------------------------------------------
// How far a channel of a pixel may be from the coded colour it must show. The codes lie at
// least 40 apart in some channel (the red of neighbouring skybox faces), so at 6 no pixel can
// pass for another code; the rest is room for a driver that filters or rounds otherwise than
// llvmpipe, which shows every judged pixel exactly.
constexpr int kCodedColourTolerance = 6;
// How far a pixel or cube-map texel may be from the tint a sphere shows over a uniform map:
// the modulation by the tint rounds once, a lookup through linear filtering once more, and a
// step is left to spare. llvmpipe is exact where the map is uniform.
constexpr int kTintTolerance = 3;
// A sphere seen in the other's reflection carries both tints: one rounding more.
constexpr int kTwoTintsTolerance = kTintTolerance + 1;
// The spheres' reflections of the coded images: each cube face holds the coded colours as a
// frame drew them, and the tint rounds once more on the sphere (llvmpipe is 2 off at most).
constexpr int kReflectionTolerance = 4;

// How far around a ray, in degrees, every neighbouring ray must show the same colour for the
// ray's pixel to be judged (stable): a pixel whose texture filter reaches over an edge between
// two codes shows a blend of them. llvmpipe's pictures pass from 0.15 on (at 0.05, pixels
// beside the floor's quadrant edges in the main view's lower-left corner fail); four times that
// is room for a driver that filters wider.
constexpr double kStableDegrees = 0.6;
// Scene units around the spheres and the cubes (their bounding balls) where the background is
// not judged, in the main view and, coarser, in the reflections; and beyond the floor's edge in
// a reflection. llvmpipe passes without them; they are room for a driver that puts an outline a
// pixel further out.
constexpr double kOutlineMargin = 0.3;
constexpr double kReflectedOutlineMargin = 0.6;
constexpr double kReflectedFloorEdgeMargin = 1.0;

// ---- The spheres -----------------------------------------------------------------------------
extern const rig::Rgb kSphereTints[2];
// A colour as seen on sphere `sphere`: multiplied by its tint.
rig::Rgb tinted(rig::Rgb colour, int sphere);
// The sphere that a ray meets well inside its outline with nothing in front of it, if any.
std::optional<int> sphereSeen(Vec3 origin, Vec3 direction, std::uint32_t tick);
// What that sphere reflects along the ray with the coded images: the scene around it seen from
// its centre in the mirrored direction, in scene axes, under its tint. Nothing where the
// mirrored direction meets the floor, a cube or the other sphere, or lies within `degrees` of an
// edge in the picture of the skybox, or where the ray meets the sphere at a glancing angle.
std::optional<rig::Rgb> codedReflection(Vec3 origin, Vec3 direction, std::uint32_t tick,
                                        double degrees);

// Colour of a ray, or nothing; `stable` keeps only rays whose neighbours within `degrees`
// agree, so a pixel near an edge of the expected picture is not judged.
using RayColour = std::function<std::optional<rig::Rgb>(Vec3 origin, Vec3 direction)>;
std::optional<rig::Rgb> stable(const RayColour& colour, Vec3 origin, Vec3 direction,
                               double degrees);

// ---- Rays ------------------------------------------------------------------------------------
// Distance along a unit ray to a sphere, if it is hit in front of the origin.
std::optional<double> hitSphere(Vec3 origin, Vec3 direction, Vec3 centre, double radius);
// True when the ray meets either sphere or any cube, each grown by `margin`.
bool hitsSphereOrCube(Vec3 origin, Vec3 direction, std::uint32_t tick, double margin);

// Comparison of a picture with what a camera must see. Pixels for which `expected` gives
// nothing are not judged; the rest must match within `tolerance`.
struct Comparison {
    int judged = 0;
    int wrong = 0;
    std::string firstWrong; // "pixel (x, y): got ..., want ..."
};
Comparison
compare(const rig::Picture& picture, const Camera& camera,
        const std::function<std::optional<rig::Rgb>(int px, int py, Vec3 direction)>& expected,
        int tolerance, int step = 1);

// The main view's background with the coded images (see codedBackground), every second pixel,
// judged where it is clear of edges by 0.6 degrees, within kCodedColourTolerance.
Comparison compareBackground(const rig::Picture& picture, const Camera& camera, std::uint32_t tick,
                             int whiteSurface = -1);
// The spheres' reflections with the coded images (see codedReflection), judged where they are
// clear of edges by 4 degrees, within kReflectionTolerance.
Comparison compareReflections(const rig::Picture& picture, const Camera& camera,
                              std::uint32_t tick);
// For a test's failure message.
std::string describe(const Comparison& result);

} // namespace view
