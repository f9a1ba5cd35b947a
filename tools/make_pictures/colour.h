// Small vector and colour arithmetic shared by the picture generator.
#pragma once

#include <cmath>

struct Vec3 {
    double x, y, z;
};

inline Vec3 operator+(Vec3 a, Vec3 b) {
    return {a.x + b.x, a.y + b.y, a.z + b.z};
}
inline Vec3 operator-(Vec3 a, Vec3 b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}
inline Vec3 operator*(Vec3 a, double k) {
    return {a.x * k, a.y * k, a.z * k};
}
inline Vec3 operator*(Vec3 a, Vec3 b) {
    return {a.x * b.x, a.y * b.y, a.z * b.z};
}
inline double dot(Vec3 a, Vec3 b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
inline Vec3 normalize(Vec3 a) {
    return a * (1.0 / std::sqrt(dot(a, a)));
}

// Colours are linear light in Vec3 form (x red, y green, z blue), unbounded above.
using Rgb = Vec3;

inline double clamp01(double v) {
    return v < 0.0 ? 0.0 : (v > 1.0 ? 1.0 : v);
}
inline double mix(double a, double b, double k) {
    return a + (b - a) * k;
}
inline Rgb mix(Rgb a, Rgb b, double k) {
    return a + (b - a) * k;
}
inline double smoothstep(double edge0, double edge1, double v) {
    double k = clamp01((v - edge0) / (edge1 - edge0));
    return k * k * (3.0 - 2.0 * k);
}
