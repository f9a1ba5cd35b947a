// Deterministic gradient noise: the same numbers on every run and every machine with IEEE
// doubles, as all randomness comes from an integer hash of the lattice point and a seed.
#pragma once

#include <cstdint>

std::uint32_t hashInts(std::int64_t x, std::int64_t y, std::int64_t z, std::uint32_t seed);
// A number in [0, 1) for one lattice point, e.g. to pick the look of one marble slab.
double hashUnit(std::int64_t x, std::int64_t y, std::uint32_t seed);

// Perlin-style gradient noise, roughly in [-1, 1], zero at the lattice points.
double gradientNoise2(double x, double y, std::uint32_t seed);
double gradientNoise3(double x, double y, double z, std::uint32_t seed);

// Sums of octaves at doubling frequency and halving amplitude, normalised to about [-1, 1].
// The octave count may be fractional: the last octave fades in, which lets callers drop
// detail smoothly where it would alias.
double fbm2(double x, double y, double octaves, std::uint32_t seed);
double fbm3(double x, double y, double z, double octaves, std::uint32_t seed);
// Sum of absolute octaves, in [0, about 1]: billowy, with creases along the zero lines.
double turbulence2(double x, double y, double octaves, std::uint32_t seed);
// Sharp crests where the noise crosses zero, in [0, 1]: mountain ridges.
double ridged2(double x, double y, double octaves, std::uint32_t seed);
double ridged3(double x, double y, double z, double octaves, std::uint32_t seed);
