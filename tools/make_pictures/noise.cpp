// Deterministic gradient noise and its sums of octaves, from an integer hash of the lattice
// point and a seed.
#include "tools/make_pictures/noise.h"

#include <cmath>

namespace {

// Rotating each octave's lattice hides the grid that plain doubling would line up.
const double kOctaveCos = 0.8;
// 0.8 and 0.6 are the cosine and sine of one angle (0.64 + 0.36 = 1), so the turn keeps lengths
// and leaves the frequency to the doubling alone.
const double kOctaveSin = 0.6;

// Quintic weight, 0 at t = 0, 0.5 at 0.5 and 1 at 1. Its first and second derivatives vanish at
// both ends, so neighbouring cells join without a visible crease.
double fade(double t) {
    return t * t * t * (t * (t * 6.0 - 15.0) + 10.0);
}

double lerp(double a, double b, double t) {
    return a + (b - a) * t;
}

// Dot product of the offset with one of eight (2D) or twelve (3D) fixed gradients.
double gradDot2(std::uint32_t h, double dx, double dy) {
    switch (h & 7u) {
    case 0:
        return dx + dy;
    case 1:
        return dx - dy;
    case 2:
        return -dx + dy;
    case 3:
        return -dx - dy;
    case 4:
        // The axis gradients are scaled by about the square root of 2 to match the length of the
        // diagonal ones, so that neither group gives stronger noise.
        return 1.4142 * dx;
    case 5:
        return -1.4142 * dx;
    case 6:
        return 1.4142 * dy;
    default:
        return -1.4142 * dy;
    }
}

double gradDot3(std::uint32_t h, double dx, double dy, double dz) {
    switch (h % 12u) {
    case 0:
        return dx + dy;
    case 1:
        return -dx + dy;
    case 2:
        return dx - dy;
    case 3:
        return -dx - dy;
    case 4:
        return dx + dz;
    case 5:
        return -dx + dz;
    case 6:
        return dx - dz;
    case 7:
        return -dx - dz;
    case 8:
        return dy + dz;
    case 9:
        return -dy + dz;
    case 10:
        return dy - dz;
    default:
        return -dy - dz;
    }
}

void rotateOctave(double& x, double& y) {
    // Kept apart in rx because the next line still needs the old x.
    double rx = kOctaveCos * x - kOctaveSin * y;
    y = kOctaveSin * x + kOctaveCos * y;
    x = rx;
}

// Weight of octave i when `octaves` of them are wanted: 1, then a linear fade-in of the last.
double octaveWeight(int i, double octaves) {
    // With octaves = 2.5 the weights for i = 0, 1 and 2 are 1, 1 and 0.5.
    return std::fmin(1.0, std::fmax(0.0, octaves - i));
}

} // namespace

std::uint32_t hashInts(std::int64_t x, std::int64_t y, std::int64_t z, std::uint32_t seed) {
    // Unsigned 64-bit arithmetic wraps by definition, so negative coordinates and overflowing
    // products are well defined. Each coordinate is stirred in before the next arrives, so
    // swapping x and y gives a different hash.
    std::uint64_t h = seed * 0x9E3779B97F4A7C15ull;
    h ^= static_cast<std::uint64_t>(x) * 0xBF58476D1CE4E5B9ull;
    // Multiplication carries bits only upward; the shift folds the high bits back down so they
    // reach the low ones, which choose the gradient.
    h = (h ^ (h >> 31)) * 0x94D049BB133111EBull;
    h ^= static_cast<std::uint64_t>(y) * 0xD6E8FEB86659FD93ull;
    h = (h ^ (h >> 29)) * 0xBF58476D1CE4E5B9ull;
    h ^= static_cast<std::uint64_t>(z) * 0x94D049BB133111EBull;
    h = (h ^ (h >> 32)) * 0xD6E8FEB86659FD93ull;
    return static_cast<std::uint32_t>(h ^ (h >> 32));
}

double hashUnit(std::int64_t x, std::int64_t y, std::uint32_t seed) {
    // Dividing by 2^32 is exact in a double and keeps the largest hash, 4294967295, below 1.
    return hashInts(x, y, 0, seed) / 4294967296.0;
}

double gradientNoise2(double x, double y, std::uint32_t seed) {
    // floor, not a plain cast, which would round toward zero: x = -0.25 must fall in cell -1 with
    // dx = 0.75.
    double fx = std::floor(x);
    double fy = std::floor(y);
    auto ix = static_cast<std::int64_t>(fx);
    auto iy = static_cast<std::int64_t>(fy);
    double dx = x - fx;
    double dy = y - fy;
    // Each corner's gradient is dotted with the offset from that corner. Adjacent cells hash their
    // common corners alike, which keeps the noise continuous across the border.
    double n00 = gradDot2(hashInts(ix, iy, 0, seed), dx, dy);
    double n10 = gradDot2(hashInts(ix + 1, iy, 0, seed), dx - 1.0, dy);
    double n01 = gradDot2(hashInts(ix, iy + 1, 0, seed), dx, dy - 1.0);
    double n11 = gradDot2(hashInts(ix + 1, iy + 1, 0, seed), dx - 1.0, dy - 1.0);
    double u = fade(dx);
    return lerp(lerp(n00, n10, u), lerp(n01, n11, u), fade(dy));
}

double gradientNoise3(double x, double y, double z, std::uint32_t seed) {
    double fx = std::floor(x);
    double fy = std::floor(y);
    double fz = std::floor(z);
    auto ix = static_cast<std::int64_t>(fx);
    auto iy = static_cast<std::int64_t>(fy);
    auto iz = static_cast<std::int64_t>(fz);
    double dx = x - fx;
    double dy = y - fy;
    double dz = z - fz;
    double corner[2][2][2];
    for (int k = 0; k < 2; ++k) {
        for (int j = 0; j < 2; ++j) {
            for (int i = 0; i < 2; ++i) {
                // Indexed z, y, x, so the innermost pair is blended along x first.
                corner[k][j][i] =
                    gradDot3(hashInts(ix + i, iy + j, iz + k, seed), dx - i, dy - j, dz - k);
            }
        }
    }
    double u = fade(dx);
    double v = fade(dy);
    double near = lerp(lerp(corner[0][0][0], corner[0][0][1], u),
                       lerp(corner[0][1][0], corner[0][1][1], u), v);
    double far = lerp(lerp(corner[1][0][0], corner[1][0][1], u),
                      lerp(corner[1][1][0], corner[1][1][1], u), v);
    return lerp(near, far, fade(dz));
}

namespace {

// Adds `layer(i, x, y, z)` over octaves of doubling frequency and halving amplitude, each
// lattice turned against the last, and divides by the total amplitude.
template <typename Layer>
double sumOctaves(double x, double y, double z, double octaves, Layer layer) {
    double sum = 0.0;
    double norm = 0.0;
    double amplitude = 1.0;
    // octaves must be above 0, so that at least one pass makes norm nonzero. A fractional count
    // rounds up: 2.5 runs three passes.
    for (int i = 0; i < octaves; ++i) {
        sum += amplitude * octaveWeight(i, octaves) * layer(i, x, y, z);
        norm += amplitude;
        amplitude *= 0.5;
        // Only x and y turn; z is just doubled, so the 2D callers' z stays 0.
        rotateOctave(x, y);
        x *= 2.0;
        y *= 2.0;
        z *= 2.0;
    }
    return sum / norm;
}

// Ridges: sharp crests where the noise crosses zero, finer crests only where the coarser ones
// are high, as on real mountains.
template <typename Noise> double ridges(double x, double y, double z, double octaves, Noise noise) {
    // Carries the last crest from one octave to the next, so it relies on sumOctaves calling the
    // layer once per octave, coarsest first.
    double previous = 1.0;
    return sumOctaves(x, y, z, octaves, [&](int i, double px, double py, double pz) {
        double crest = 1.0 - std::fabs(noise(px, py, pz, i));
        crest *= crest;
        double weighted = crest * previous;
        // Stores the crest before weighting, so an octave is damped by its direct predecessor
        // only. Noise of 0.5 gives a crest of 0.25, which cuts the next octave to a quarter.
        previous = crest;
        return weighted;
    });
}

} // namespace

double fbm2(double x, double y, double octaves, std::uint32_t seed) {
    // Octave i hashes with seed + i, so seed 510 with 6 octaves uses 510 to 515. The factor 1.6
    // widens the averaged range again; nothing clamps the result.
    return 1.6 * sumOctaves(x, y, 0.0, octaves, [seed](int i, double px, double py, double) {
               return gradientNoise2(px, py, seed + i);
           });
}

double fbm3(double x, double y, double z, double octaves, std::uint32_t seed) {
    return 1.6 * sumOctaves(x, y, z, octaves, [seed](int i, double px, double py, double pz) {
               return gradientNoise3(px, py, pz, seed + i);
           });
}

double turbulence2(double x, double y, double octaves, std::uint32_t seed) {
    // The absolute value is taken per octave, before summing, so each octave adds its own creases
    // and none cancels another.
    return 2.0 * sumOctaves(x, y, 0.0, octaves, [seed](int i, double px, double py, double) {
               return std::fabs(gradientNoise2(px, py, seed + i));
           });
}

double ridged2(double x, double y, double octaves, std::uint32_t seed) {
    // ridges passes the octave index last, whereas sumOctaves passes it first.
    return ridges(x, y, 0.0, octaves, [seed](double px, double py, double, int i) {
        return gradientNoise2(px, py, seed + i);
    });
}

double ridged3(double x, double y, double z, double octaves, std::uint32_t seed) {
    return ridges(x, y, z, octaves, [seed](double px, double py, double pz, int i) {
        return gradientNoise3(px, py, pz, seed + i);
    });
}
