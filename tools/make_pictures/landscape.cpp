// The landscape around the skybox: sky, sun and clouds, three mountain ranges and the fields of
// the plain, as one function of the view direction.
#include "tools/make_pictures/landscape.h"

#include "tools/make_pictures/noise.h"

#include <cmath>

namespace {

const double kPi = 3.14159265358979323846;
const double kDegree = kPi / 180.0;

// Late afternoon: the sun stands low, to the right of the first wall's middle.
const double kSunAzimuth = 62.0 * kDegree; // from +x towards +y
const double kSunElevation = 8.5 * kDegree;
const double kSunRadius = 1.5 * kDegree; // larger than life, so it reads at 800 x 600
const Rgb kSunDisk{40.0, 34.0, 26.0};

const Rgb kZenith{0.060, 0.160, 0.480};
const Rgb kHorizon{0.520, 0.640, 0.820};
const Rgb kSunGlow{1.00, 0.62, 0.32};

// World distances are kilometres.
const double kEyeHeight = 0.08;
const double kCloudHeight = 1.4;
const double kCloudSize = 3.0;
const double kCloudFade = 30.0;
const double kHazeDistance = 55.0;

// One mountain range: a ridge line around the whole horizon at one distance.
struct Range {
    double distance;
    double baseElevation; // radians, where the range is lowest
    double height;        // radians, added on the highest peaks
    double ridgeScale;    // noise units per radian of azimuth
    unsigned seed;
    Rgb rock;
    Rgb forest;
    double treeLine; // km above the plain
    double snowLine; // km above the plain; above every peak for ranges without snow
};

// Nearest first: the nearer ranges hide the farther ones.
// clang-format off
const Range kRanges[] = {
    // km    lowest           highest peaks    scale  seed  rock                    forest                  trees  snow
    { 3.2, -1.2 * kDegree,  3.0 * kDegree,  3.0,  301, {0.070, 0.080, 0.035}, {0.018, 0.040, 0.012}, 99.0,  99.0},
    {11.0,  0.2 * kDegree,  6.0 * kDegree,  2.0,  302, {0.120, 0.110, 0.090}, {0.022, 0.045, 0.020}, 0.55,  99.0},
    {38.0,  0.8 * kDegree, 11.0 * kDegree,  1.3,  303, {0.150, 0.135, 0.125}, {0.040, 0.060, 0.035}, 1.2,   2.5},
};
// clang-format on

Vec3 sunDirection() {
    return {std::cos(kSunElevation) * std::cos(kSunAzimuth),
            std::cos(kSunElevation) * std::sin(kSunAzimuth), std::sin(kSunElevation)};
}

// How much the view faces away from the sun horizontally: 1 straight away, 0 into it.
double awayFromSun(double azimuth) {
    return 0.5 - 0.5 * std::cos(azimuth - kSunAzimuth);
}

Rgb skyColour(Vec3 d) {
    double up = std::fmax(d.z, 0.0);
    Rgb sky = mix(kHorizon, kZenith, std::pow(up, 0.55));
    // A warm band of dust near the horizon, strongest below the sun.
    double g = std::fmax(dot(d, sunDirection()), 0.0);
    sky = sky + Rgb{0.16, 0.11, 0.05} * (std::exp(-up * 14.0) * (0.6 + 0.8 * g * g));
    return sky + kSunGlow * (0.22 * std::pow(g, 5.0) + 0.55 * std::pow(g, 40.0) +
                             2.0 * std::pow(g, 900.0));
}

Rgb sunDisk(Vec3 d) {
    double angle = std::acos(std::fmin(1.0, dot(d, sunDirection())));
    double inside = smoothstep(kSunRadius + 0.06 * kDegree, kSunRadius - 0.06 * kDegree, angle);
    if (inside <= 0.0) {
        return {0.0, 0.0, 0.0};
    }
    double r = std::fmin(1.0, angle / kSunRadius);
    double limb = 0.55 + 0.45 * std::sqrt(1.0 - r * r);
    return kSunDisk * (inside * limb);
}

double cloudDensity(double x, double y, double octaves) {
    // Domain warping turns round blobs into drifting, torn cumulus.
    double wx = fbm2(x * 0.45, y * 0.45, 3.0, 211);
    double wy = fbm2(x * 0.45 + 7.3, y * 0.45 - 3.1, 3.0, 212);
    double n = fbm2(x + 0.35 * wx, y + 0.35 * wy, octaves, 213);
    // Patchy coverage: some parts of the sky clear, others crowded.
    double coverage = 0.05 + 0.25 * fbm2(x * 0.12 + 40.0, y * 0.12, 2.0, 214);
    return smoothstep(coverage, coverage + 0.30, n);
}

// Sky with its clouds; clouds thin out with distance, so the horizon stays clear.
Rgb cloudySky(Vec3 d) {
    Rgb sky = skyColour(d);
    if (d.z <= 0.0) {
        return sky;
    }
    double distance = kCloudHeight / d.z;
    double fade = std::exp(-(distance / kCloudFade) * (distance / kCloudFade));
    if (fade < 1e-4) {
        return sky;
    }
    double x = d.x * distance / kCloudSize;
    double y = d.y * distance / kCloudSize;
    // Fewer octaves far away, where a texel spans many kilometres of cloud.
    double octaves = std::fmax(2.0, std::fmin(6.0, 6.5 - std::log2(1.0 + distance / 3.0)));
    double density = cloudDensity(x, y, octaves);
    if (density <= 0.0) {
        return sky;
    }
    Vec3 sun = sunDirection();
    double step = 0.18;
    double towardSun = cloudDensity(x + sun.x * step, y + sun.y * step, octaves);
    double lit = clamp01(0.55 + 1.6 * (density - towardSun));
    double g = std::fmax(dot(d, sun), 0.0);
    Rgb shade = Rgb{0.30, 0.34, 0.44};
    Rgb light = Rgb{1.05, 0.98, 0.90} + kSunGlow * (0.6 * std::pow(g, 6.0));
    Rgb cloud = mix(shade, light, lit);
    // Thin edges glow where the sun shines through them.
    cloud = cloud + kSunGlow * (3.0 * std::pow(g, 24.0) * (1.0 - density));
    cloud = mix(cloud, skyColour(Vec3{d.x, d.y, 0.0}), 1.0 - std::exp(-distance / kCloudFade));
    return mix(sky, cloud, density * fade);
}

// Air between the eye and a surface: the farther, the more it looks like the horizon.
Rgb hazed(Rgb surface, double distance, double azimuth) {
    Rgb air = skyColour(Vec3{std::cos(azimuth), std::sin(azimuth), 0.0});
    return mix(surface, air, 1.0 - std::exp(-distance / kHazeDistance));
}

// The ridge of a range at an azimuth, sampled on a circle so that it closes on itself.
double ridgeElevation(const Range& range, double azimuth) {
    double cx = std::cos(azimuth) * range.ridgeScale;
    double cy = std::sin(azimuth) * range.ridgeScale;
    double presence = smoothstep(-0.6, 0.6, fbm2(cx * 0.6 + 11.0, cy * 0.6, 2.0, range.seed));
    double peaks = ridged2(cx + 5.0, cy - 2.0, 7.0, range.seed + 10);
    return range.baseElevation + range.height * (0.3 + 0.7 * presence) * peaks * peaks;
}

Rgb rangeColour(const Range& range, double azimuth, double elevation, double ridge) {
    // The slopes are textured in km: across the range on a circle around the eye, so the
    // texture closes on itself like the ridge line, and up from the plain.
    double cx = std::cos(azimuth) * range.distance;
    double cy = std::sin(azimuth) * range.distance;
    double v = (elevation + 1.0 * kDegree) * range.distance;
    double depth = ridge - elevation; // radians below the crest
    // A flank falls away from its peak: its slope is that of the ridge line above it, taken
    // over a wider stretch the deeper the point lies, so whole faces share one light.
    double reach = 0.002 + 0.8 * depth;
    double slope =
        (ridgeElevation(range, azimuth + reach) - ridgeElevation(range, azimuth - reach)) /
        (2.0 * reach);
    // Which way the sun lies along the range; eased where it turns, to leave no hard line.
    double side = std::fmax(-1.0, std::fmin(1.0, 6.0 * std::sin(kSunAzimuth - azimuth)));
    double detail = fbm3(cx * 4.0, cy * 4.0, v * 4.0, 5.0, range.seed + 20);
    double lateral = clamp01(0.5 - 1.4 * slope * side + 0.35 * detail);
    double crease = ridged3(cx * 3.0, cy * 3.0, v * 0.7, 5.0, range.seed + 21);
    double patch = 0.15 * fbm3(cx * 1.5, cy * 1.5, v * 2.5, 4.0, range.seed + 30);
    double trees = smoothstep(range.treeLine + 0.1, range.treeLine - 0.1, v + patch);
    Rgb surface = mix(range.rock, range.forest, trees) * (0.65 + 0.5 * crease);
    double snowEdge =
        range.snowLine + 0.4 * fbm3(cx * 2.0, cy * 2.0, v * 2.0, 4.0, range.seed + 40);
    // Steep rock ribs break through the snow along the fall line.
    double ribs = smoothstep(0.15, 0.45, fbm3(cx * 6.0, cy * 6.0, v * 1.5, 5.0, range.seed + 41));
    double snow = smoothstep(snowEdge, snowEdge + 0.06, v) * smoothstep(0.05, 0.35, crease) *
                  (1.0 - 0.85 * ribs);
    surface = mix(surface, Rgb{0.80, 0.82, 0.88}, snow);
    // Sunlight from behind the eye lights whole faces; into the sun they stand as silhouettes.
    double front = awayFromSun(azimuth);
    double light = 0.30 + (0.25 + 1.1 * front) * (0.2 + 1.0 * lateral);
    Rgb lit = surface * Rgb{1.0, 0.88, 0.72} * light;
    // Shadowed snow takes the blue of the sky.
    lit = lit + Rgb{0.05, 0.08, 0.16} * (snow * (1.0 - lateral));
    // A thin bright rim along the crest where the sun stands behind the range.
    double rim = (1.0 - front) * (1.0 - front) * std::exp(-depth / (0.04 * kDegree));
    return lit + kSunGlow * (0.35 * rim);
}

// Fields, hedges and copses on the plain below the eye.
Rgb groundColour(double x, double y, double distance) {
    // Fields are blocks of a skewed grid whose lines wander a little.
    double wx = x + 0.05 * fbm2(x * 4.0, y * 4.0, 3.0, 401);
    double wy = y + 0.05 * fbm2(x * 4.0 + 9.0, y * 4.0, 3.0, 402);
    double fu = (wx * 0.94 + wy * 0.34) / 0.22;
    double fv = (-wx * 0.34 + wy * 0.94) / 0.16;
    double cell = hashUnit(static_cast<long long>(std::floor(fu)),
                           static_cast<long long>(std::floor(fv)), 403);
    Rgb field;
    if (cell < 0.35) {
        field = Rgb{0.055, 0.110, 0.025}; // pasture
    } else if (cell < 0.55) {
        field = Rgb{0.200, 0.160, 0.050}; // ripe wheat
    } else if (cell < 0.70) {
        field = Rgb{0.090, 0.130, 0.030}; // young crops
    } else if (cell < 0.82) {
        field = Rgb{0.110, 0.075, 0.045}; // ploughed
    } else {
        field = Rgb{0.030, 0.060, 0.020}; // woodland
    }
    field = field * (0.85 + 0.3 * fbm2(x * 30.0, y * 30.0, 3.0, 404));
    double edgeU = std::fabs(fu - std::floor(fu) - 0.5);
    double edgeV = std::fabs(fv - std::floor(fv) - 0.5);
    double hedge = smoothstep(0.44, 0.49, std::fmax(edgeU, edgeV));
    field = mix(field, Rgb{0.020, 0.040, 0.012}, hedge * 0.8);
    // Far away the patchwork blurs into its average before it can flicker.
    double blur = smoothstep(0.7, 2.6, distance);
    field = mix(field, Rgb{0.085, 0.105, 0.035}, blur);
    // Fields toward the sun look darker than those lit from behind the eye; right below the
    // eye, where every azimuth meets, they look alike.
    double away = mix(0.5, awayFromSun(std::atan2(y, x)), smoothstep(0.05, 0.4, std::hypot(x, y)));
    return field * (Rgb{1.0, 0.90, 0.75} * (0.6 + 0.7 * away));
}

Rgb plain(Vec3 d, double distance) {
    double azimuth = std::atan2(d.y, d.x);
    double x = d.x * distance;
    double y = d.y * distance;
    return hazed(groundColour(x, y, distance), distance, azimuth);
}

} // namespace

Rgb landscapeColour(Vec3 d) {
    double azimuth = std::atan2(d.y, d.x);
    double elevation = std::asin(std::fmax(-1.0, std::fmin(1.0, d.z)));
    // Distance to the plain along this direction; infinite at and above the horizon.
    double groundDistance = d.z < 0.0 ? kEyeHeight / -d.z : 1e30;
    for (const Range& range : kRanges) {
        if (groundDistance < range.distance) {
            return plain(d, groundDistance);
        }
        double ridge = ridgeElevation(range, azimuth);
        if (elevation < ridge) {
            return hazed(rangeColour(range, azimuth, elevation, ridge), range.distance, azimuth);
        }
    }
    if (d.z < 0.0) {
        return plain(d, groundDistance);
    }
    return cloudySky(d) + sunDisk(d);
}
