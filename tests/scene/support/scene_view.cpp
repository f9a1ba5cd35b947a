/*
 * Works out by ray geometry which colour each pixel of a view must have and counts the pixels of a
 * picture that differ. A camera turns a pixel into a unit direction; the ray is tested against the
 * spheres and cubes where the tick puts them, then against the floor, and what is left falls on
 * the skybox. An empty optional means "cannot tell" and travels up unchanged, so that compare
 * skips the pixel instead of failing it. The ray tests share one cached layout of spheres and
 * cubes, kept for the last tick asked for.
 */
#include "tests/scene/support/scene_view.h"

#include <cmath>
#include <cstdlib>

namespace view {

namespace {
constexpr double kPi = 3.14159265358979323846;
double radians(double degrees) {
    return degrees * kPi / 180.0;
}
} // namespace

Vec3 operator+(Vec3 a, Vec3 b) {
    return {a.x + b.x, a.y + b.y, a.z + b.z};
}
Vec3 operator-(Vec3 a, Vec3 b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}
Vec3 operator*(double k, Vec3 a) {
    return {k * a.x, k * a.y, k * a.z};
}
double dot(Vec3 a, Vec3 b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
Vec3 cross(Vec3 a, Vec3 b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
double length(Vec3 a) {
    return std::sqrt(dot(a, a));
}
// The vector must not be zero: the infinite factor times zero would make every component NaN.
Vec3 normalised(Vec3 a) {
    return (1.0 / length(a)) * a;
}

// Rodrigues' formula: the part of v along the unit axis k stays, the part across it turns. (1, 0,
// 0) by 90 degrees about Z gives cross(k, v) = (0, 1, 0).
Vec3 rotated(Vec3 v, double degrees, Vec3 axis) {
    const Vec3 k = normalised(axis);
    const double c = std::cos(radians(degrees));
    const double s = std::sin(radians(degrees));
    return c * v + s * cross(k, v) + ((1.0 - c) * dot(k, v)) * k;
}

// ---- Where the clock puts things -----------------------------------------------------------

double spinAt(std::uint32_t tick) {
    // A hundredth of a degree per tick: tick 9000 gives 90, and a full turn takes 36000 ticks.
    return std::fmod(tick * 0.01, 360.0);
}

// The spheres stay opposite each other on a circle of radius 12 in the plane z = 0. At tick 0 they
// are at (12, 0, 0) and (-12, 0, 0).
Vec3 sphereCentre(int sphere, std::uint32_t tick) {
    const double side = sphere == 0 ? 1.0 : -1.0;
    return {side * 12.0 * std::cos(tick * 0.001), side * 12.0 * std::sin(tick * 0.001), 0.0};
}

namespace {
// Cube i's place on its ring, with the single-precision third and 3.1415 of the demo.
double ringAngle(int i) {
    return i * static_cast<double>(1.0f / 3.0f) * 3.1415;
}
} // namespace

Vec3 cubeCentre(int sphere, int cube, std::uint32_t tick) {
    // f and g select the axes, so `sphere` must be 0 or 1. Sphere 0 turns its ring about (0, 0, 1)
    // and then (0, 1, 0), sphere 1 about (1, 1, 0) and then (1, 0, 0).
    const double f = sphere;
    const double g = 1.0 - f;
    const double a = ringAngle(cube);
    const Vec3 onRing{9.0 * std::sin(a), 9.0 * std::cos(a), 0.0};
    // The rotation rates are single-precision factors; the products are exact in double.
    const double first = tick * static_cast<double>(0.1f);
    const double second = tick * static_cast<double>(0.1123f);
    // The inner turn by `second` must come first, as turns about different axes do not commute.
    // The sphere's centre is added last, so the ring turns about the sphere and not about the
    // scene's origin.
    return sphereCentre(sphere, tick) +
           rotated(rotated(onRing, second, {f, f, g}), first, {f, g, 0.0});
}

rig::Rgb cubeColour(int cube, std::uint32_t tick) {
    auto channel = [tick](int phase) {
        // The level stays between 1 and 255, so the cast to a byte cannot wrap; the fraction is
        // cut off, not rounded. Cube 0 at tick 0 gives (128, 237, 18).
        const double level =
            127.0 * std::sin(tick * static_cast<double>(0.01f) + ringAngle(phase)) + 128.0;
        return static_cast<std::uint8_t>(static_cast<int>(level));
    };
    return {channel(cube), channel(cube + 2), channel(cube + 4)};
}

// ---- Views ---------------------------------------------------------------------------------

namespace {
struct Basis {
    Vec3 right;
    Vec3 up;
    Vec3 forward;
};
// camera.up need not be perpendicular to forward, only not parallel to it: the true up is rebuilt
// from the other two. Forward +Y with up +Z gives right +X.
Basis basisOf(const Camera& camera) {
    const Vec3 forward = normalised(camera.forward);
    const Vec3 right = normalised(cross(forward, camera.up));
    return {right, cross(right, forward), forward};
}
} // namespace

Vec3 Camera::pixelDirection(int px, int py) const {
    const Basis basis = basisOf(*this);
    const double tanHalf = std::tan(radians(verticalFov / 2.0));
    // The cast keeps this from being an integer division, which would make 800 / 600 equal 1.
    const double aspect = static_cast<double>(width) / height;
    // The half pixel aims at the pixel's centre, and the range across the window becomes -1 to 1.
    // Of 800 columns, column 0 gives -0.99875 before scaling.
    const double x = (2.0 * (px + 0.5) / width - 1.0) * tanHalf * aspect;
    const double y = (2.0 * (py + 0.5) / height - 1.0) * tanHalf;
    return normalised(basis.forward + x * basis.right + y * basis.up);
}

// The inverse of pixelDirection: a point along the direction of pixel (px, py) lands on (px + 0.5,
// py + 0.5). Nothing is clipped, so a point in front of the eye but out of view gives a position
// outside the window.
std::optional<std::pair<double, double>> Camera::project(Vec3 point) const {
    const Basis basis = basisOf(*this);
    const Vec3 relative = point - eye;
    const double depth = dot(relative, basis.forward);
    // Zero is refused too, since the depth is a divisor below.
    if (depth <= 0.0) {
        return std::nullopt;
    }
    const double tanHalf = std::tan(radians(verticalFov / 2.0));
    const double aspect = static_cast<double>(width) / height;
    const double x = dot(relative, basis.right) / (depth * tanHalf * aspect);
    const double y = dot(relative, basis.up) / (depth * tanHalf);
    return std::make_pair((x + 1.0) / 2.0 * width, (y + 1.0) / 2.0 * height);
}

// The camera looks along scene +Y with Z up, 30 units from the centre; the scene turns under it,
// which is the camera turning the other way.
Camera mainView(std::uint32_t tick, int width, int height) {
    const double spin = spinAt(tick);
    const Vec3 z{0.0, 0.0, 1.0};
    // At tick 9000 the eye is at (-30, 0, 0) looking along +X. Eye and direction take the same
    // turn, so the view stays aimed at the centre.
    return Camera{rotated({0.0, -30.0, 0.0}, -spin, z),
                  rotated({0.0, 1.0, 0.0}, -spin, z),
                  z,
                  70.0,
                  width,
                  height};
}

// ---- What the test images show -------------------------------------------------------------

SkyboxHit skyboxHit(Vec3 d) {
    // How far along d each pair of box planes lies; the nearest pair is the one the ray meets. A
    // zero component gives infinity and so loses. The length of d cancels out in h, so d need not
    // be a unit vector.
    const double toX = 38.4 / std::abs(d.x);
    const double toY = 38.4 / std::abs(d.y);
    const double toZ = 12.8 / std::abs(d.z);
    if (toZ <= toX && toZ <= toY) {
        const Vec3 h = toZ * d;
        if (d.z > 0) { // ceiling: s toward -X, t toward +Y
            return {4, (38.4 - h.x) / 76.8, (h.y + 38.4) / 76.8};
        }
        return {5, (38.4 - h.x) / 76.8, (38.4 - h.y) / 76.8}; // ground: s -X, t -Y
    }
    // Walls: t grows upward, s from left to right as seen from inside.
    const Vec3 h = (toX < toY ? toX : toY) * d;
    const double t = (h.z + 12.8) / 25.6;
    // A tie goes to the Y walls, matching the choice of toY for h above. For d = (0.5, 1, 0), h is
    // (19.2, 38.4, 0), which is face 0 at s = 0.75, t = 0.5.
    if (toY <= toX) {
        return d.y > 0 ? SkyboxHit{0, (h.x + 38.4) / 76.8, t}
                       : SkyboxHit{2, (38.4 - h.x) / 76.8, t};
    }
    return d.x > 0 ? SkyboxHit{1, (38.4 - h.y) / 76.8, t} : SkyboxHit{3, (h.y + 38.4) / 76.8, t};
}

int quadrantOf(double s, double t) {
    return (s >= 0.5 ? 1 : 0) + (t >= 0.5 ? 2 : 0);
}

namespace {
// Linear filtering blends the texels on either side of a quadrant's edge; a point closer than
// this to the middle of the image (in texture coordinates) may show a mixture.
constexpr double kBlendMargin = 1.5 / rig::kTestImageSize;

// Guards only the two middle lines of an image. Its outer border, where another surface begins, is
// left to the neighbour test in `stable`.
std::optional<int> clearQuadrantOf(double s, double t) {
    if (std::abs(s - 0.5) < kBlendMargin || std::abs(t - 0.5) < kBlendMargin) {
        return std::nullopt;
    }
    return quadrantOf(s, t);
}
} // namespace

// `direction` must have length 1, or `along` is no distance. From (0, -30, 0) along +Y, a ball of
// radius 6 at the origin is hit at 30 - 6 = 24.
std::optional<double> hitSphere(Vec3 origin, Vec3 direction, Vec3 centre, double radius) {
    const Vec3 toCentre = centre - origin;
    const double along = dot(toCentre, direction);
    const double missSquared = dot(toCentre, toCentre) - along * along;
    if (missSquared > radius * radius) {
        return std::nullopt;
    }
    const double distance = along - std::sqrt(radius * radius - missSquared);
    // The nearer crossing is behind the origin when the ball is, and also when the origin lies
    // inside the ball. codedReflection relies on the latter: a ray from a sphere's own centre does
    // not hit that sphere.
    if (distance <= 0.0) {
        return std::nullopt;
    }
    return distance;
}

namespace {
// The spheres and cubes of one tick, worked out once: the comparisons ask for every pixel.
struct Layout {
    std::uint32_t tick;
    Vec3 spheres[2];
    Vec3 cubes[2][6];
};

// The reference points at the one static layout, which a call with another tick overwrites. Use it
// before asking for a different tick, and from one thread only.
const Layout& layoutAt(std::uint32_t tick) {
    static Layout layout{};
    // The zeroed layout already carries tick 0, so without this flag a first request for tick 0
    // would get every centre at the origin.
    static bool filled = false;
    if (!filled || layout.tick != tick) {
        layout.tick = tick;
        for (int sphere = 0; sphere < 2; ++sphere) {
            layout.spheres[sphere] = sphereCentre(sphere, tick);
            for (int cube = 0; cube < 6; ++cube) {
                layout.cubes[sphere][cube] = cubeCentre(sphere, cube, tick);
            }
        }
        filled = true;
    }
    return layout;
}
} // namespace

// Cubes count as their bounding balls, so a ray that passes close to a cube's face may be reported
// as a hit. That costs a judged pixel but never lets a cube pass for background.
bool hitsSphereOrCube(Vec3 origin, Vec3 direction, std::uint32_t tick, double margin) {
    const Layout& layout = layoutAt(tick);
    for (int sphere = 0; sphere < 2; ++sphere) {
        if (hitSphere(origin, direction, layout.spheres[sphere], kSphereRadius + margin)) {
            return true;
        }
        for (const Vec3& cube : layout.cubes[sphere]) {
            if (hitSphere(origin, direction, cube, kCubeBoundingRadius + margin)) {
                return true;
            }
        }
    }
    return false;
}

std::optional<rig::Rgb> codedSkybox(Vec3 direction, int whiteSurface) {
    const SkyboxHit hit = skyboxHit(direction);
    // Tested before the quadrant, because a face that is white all over has no inner edges to
    // blend. The default of -1 matches no face.
    if (whiteSurface == hit.face) {
        return rig::Rgb{255, 255, 255};
    }
    const std::optional<int> quadrant = clearQuadrantOf(hit.s, hit.t);
    if (!quadrant) {
        return std::nullopt;
    }
    return rig::skyboxCode(hit.face, *quadrant);
}

std::optional<rig::Rgb> codedBackground(Vec3 origin, Vec3 direction, std::uint32_t tick,
                                        int whiteSurface) {
    const rig::Rgb white{255, 255, 255};
    if (hitsSphereOrCube(origin, direction, tick, kOutlineMargin)) {
        return std::nullopt;
    }
    // Only a falling ray is tried against the floor, which also keeps the division from meeting
    // zero. From height 0 with direction.z = -0.5 the floor at -10 is 20 units along the ray.
    if (direction.z < 0.0) {
        const Vec3 onFloor = ((kFloorHeight - origin.z) / direction.z) * direction + origin;
        if (std::abs(onFloor.x) <= kFloorHalfWidth && std::abs(onFloor.y) <= kFloorHalfWidth) {
            const std::optional<int> quadrant =
                clearQuadrantOf((onFloor.x + kFloorHalfWidth) / (2.0 * kFloorHalfWidth),
                                (onFloor.y + kFloorHalfWidth) / (2.0 * kFloorHalfWidth));
            if (whiteSurface == 6) {
                return white;
            }
            if (!quadrant) {
                return std::nullopt;
            }
            return rig::floorCode(*quadrant);
        }
    }
    return codedSkybox(direction, whiteSurface);
}

// ---- The spheres -----------------------------------------------------------------------------

const rig::Rgb kSphereTints[2] = {{255, 255, 150}, {150, 255, 255}};

rig::Rgb tinted(rig::Rgb colour, int sphere) {
    const rig::Rgb tint = kSphereTints[sphere];
    // Adding 127 before the division rounds to nearest: 200 * 150 / 255 = 117.6 becomes 118. White
    // yields the tint itself.
    auto times = [](int a, int b) { return static_cast<std::uint8_t>((a * b + 127) / 255); };
    return {times(colour.r, tint.r), times(colour.g, tint.g), times(colour.b, tint.b)};
}

std::optional<int> sphereSeen(Vec3 origin, Vec3 direction, std::uint32_t tick) {
    const Layout& layout = layoutAt(tick);
    // A cube rejects the ray wherever it lies on it, even behind the sphere.
    for (const auto& ring : layout.cubes) {
        for (const Vec3& cube : ring) {
            if (hitSphere(origin, direction, cube, kCubeBoundingRadius + 0.3)) {
                return std::nullopt;
            }
        }
    }
    for (int sphere = 0; sphere < 2; ++sphere) {
        // The candidate is shrunk and the other sphere grown, so a ray near either outline is more
        // likely given up than credited to the wrong sphere.
        const std::optional<double> inside =
            hitSphere(origin, direction, layout.spheres[sphere], kSphereRadius - 0.5);
        const std::optional<double> other =
            hitSphere(origin, direction, layout.spheres[1 - sphere], kSphereRadius + 0.3);
        if (inside && (!other || *inside < *other)) {
            return sphere;
        }
    }
    return std::nullopt;
}

std::optional<rig::Rgb> codedReflection(Vec3 origin, Vec3 direction, std::uint32_t tick,
                                        double degrees) {
    const std::optional<int> sphere = sphereSeen(origin, direction, tick);
    if (!sphere) {
        return std::nullopt;
    }
    const Vec3 centre = layoutAt(tick).spheres[*sphere];
    // sphereSeen found the ball of radius 5.5 on this ray, so the full sphere is crossed as well.
    // The dereference needs the eye to be outside the sphere.
    const double distance = *hitSphere(origin, direction, centre, kSphereRadius);
    const Vec3 normal = normalised(distance * direction + origin - centre);
    // Near the outline the facets of the drawn sphere turn the reflection too far from that of
    // a true sphere.
    if (dot(normal, direction) > -0.35) {
        return std::nullopt;
    }
    const Vec3 mirrored = direction - (2.0 * dot(direction, normal)) * normal;
    // The cube map holds the scene seen from the sphere's centre: the skybox around it, the
    // floor, the cubes and the other sphere, which are left out here.
    const RayColour surroundings = [tick](Vec3 from, Vec3 along) -> std::optional<rig::Rgb> {
        if (hitsSphereOrCube(from, along, tick, kReflectedOutlineMargin)) {
            return std::nullopt;
        }
        if (along.z < 0.0) {
            const Vec3 onFloor = ((kFloorHeight - from.z) / along.z) * along + from;
            // The floor is widened to 41 units each way, so a mirrored ray that just misses its
            // edge is dropped too.
            const double reach = kFloorHalfWidth + kReflectedFloorEdgeMargin;
            if (std::abs(onFloor.x) <= reach && std::abs(onFloor.y) <= reach) {
                return std::nullopt;
            }
        }
        return codedSkybox(along);
    };
    // Stability is tested around the mirrored ray, on colours before the tint.
    const std::optional<rig::Rgb> seen = stable(surroundings, centre, mirrored, degrees);
    if (!seen) {
        return std::nullopt;
    }
    return tinted(*seen, *sphere);
}

std::optional<rig::Rgb> stable(const RayColour& colour, Vec3 origin, Vec3 direction,
                               double degrees) {
    const std::optional<rig::Rgb> centre = colour(origin, direction);
    if (!centre) {
        return std::nullopt;
    }
    // The helper must not be parallel to the ray, or the cross product vanishes and cannot be
    // normalised; a steep ray therefore uses X in place of Z.
    const Vec3 helper = std::abs(direction.z) < 0.9 ? Vec3{0, 0, 1} : Vec3{1, 0, 0};
    const Vec3 u = normalised(cross(direction, helper));
    const Vec3 v = cross(direction, u);
    // Eight axes at right angles to the ray, 45 degrees apart, so each turn tilts it by exactly
    // `degrees`. The diagonal ones are longer than 1, which `rotated` evens out.
    const Vec3 axes[8] = {u, -1.0 * u, v, -1.0 * v, u + v, u - v, v - u, -1.0 * (u + v)};
    for (const Vec3& axis : axes) {
        const std::optional<rig::Rgb> neighbour = colour(origin, rotated(direction, degrees, axis));
        if (!neighbour || *neighbour != *centre) {
            return std::nullopt;
        }
    }
    return centre;
}

// Scans from the bottom row up, left to right, so firstWrong is the lowest wrong pixel. `step`
// must be positive, or the loops do not advance. With nothing judged `wrong` is 0 as well, so only
// `judged` shows whether anything was compared.
Comparison
compare(const rig::Picture& picture, const Camera& camera,
        const std::function<std::optional<rig::Rgb>(int px, int py, Vec3 direction)>& expected,
        int tolerance, int step) {
    Comparison result;
    for (int py = 0; py < camera.height; py += step) {
        for (int px = 0; px < camera.width; px += step) {
            if (camera.isCovered(px, py)) {
                continue;
            }
            const std::optional<rig::Rgb> want = expected(px, py, camera.pixelDirection(px, py));
            if (!want) {
                continue;
            }
            ++result.judged;
            const rig::Rgb got = picture.at(px, py);
            if (!rig::near(got, *want, tolerance)) {
                if (result.wrong == 0) {
                    result.firstWrong = "pixel (" + std::to_string(px) + ", " + std::to_string(py) +
                                        "): got " + rig::describe(got) + ", want " +
                                        rig::describe(*want);
                }
                ++result.wrong;
            }
        }
    }
    return result;
}

Comparison compareBackground(const rig::Picture& picture, const Camera& camera, std::uint32_t tick,
                             int whiteSurface) {
    const RayColour background = [tick, whiteSurface](Vec3 origin, Vec3 direction) {
        return codedBackground(origin, direction, tick, whiteSurface);
    };
    return compare(
        picture, camera,
        [&](int, int, Vec3 direction) {
            return stable(background, camera.eye, direction, kStableDegrees);
        },
        kCodedColourTolerance, 2);
}

Comparison compareReflections(const rig::Picture& picture, const Camera& camera,
                              std::uint32_t tick) {
    return compare(
        picture, camera,
        [&](int, int, Vec3 direction) { return codedReflection(camera.eye, direction, tick, 4.0); },
        kReflectionTolerance);
}

std::string describe(const Comparison& result) {
    // The parentheses are needed because + binds tighter than the conditional. A clean result
    // reads "0 of 500 pixels wrong".
    return std::to_string(result.wrong) + " of " + std::to_string(result.judged) + " pixels wrong" +
           (result.wrong != 0 ? ", first " + result.firstWrong : "");
}

} // namespace view
