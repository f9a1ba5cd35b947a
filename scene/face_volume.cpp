// The view volume of a face of the update pass, and the tests that tell whether a shape may
// reach one of its pixels.
#include "scene/face_volume.h"

#include "scene/cube_faces.h"

#include <cmath>

namespace {

constexpr double kPi = 3.14159265358979323846;

double dot(const double a[3], const double b[3]) {
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}

// In eye space the view looks along -z; a square view of 90 degrees is bounded by |x| <= -z
// and |y| <= -z. Inward normals, then the near plane -z >= near and the far plane -z <= far.
static_assert(kFaceFieldOfView == 90.0 && kFaceAspect == 1.0,
              "the side planes below are those of a square 90-degree view");
const double kHalf = 0.70710678118654752440;
const double kEyeNormals[kFacePlanes][3] = {
    {kHalf, 0.0, -kHalf},  {-kHalf, 0.0, -kHalf}, {0.0, kHalf, -kHalf},
    {0.0, -kHalf, -kHalf}, {0.0, 0.0, -1.0},      {0.0, 0.0, 1.0},
};
const double kEyeOffsets[kFacePlanes] = {0.0, 0.0, 0.0, 0.0, -kFaceNearPlane, kFaceFarPlane};

// The face view's rotation as the pass gives it to the GL, applied to v: the scene direction v
// seen in the face's eye space. The GL multiplies each rotation onto the right of the matrix,
// so the last one given turns v first.
void faceTurn(int face, double v[3]) {
    const float* turns[2];
    for (int k = faceTurns(face, turns) - 1; k >= 0; --k) {
        turnLikeGl(turns[k][0], turns[k][1], turns[k][2], turns[k][3], v);
    }
}

// The scene direction that the face's rotation turns into `eyeDirection`: the rotation is
// orthonormal, so this is its transpose applied, found column by column.
void sceneDirection(int face, const double eyeDirection[3], double out[3]) {
    for (int axis = 0; axis < 3; ++axis) {
        double unit[3] = {0.0, 0.0, 0.0};
        unit[axis] = 1.0;
        faceTurn(face, unit);
        out[axis] = dot(unit, eyeDirection);
    }
}

} // namespace

void turnLikeGl(float degrees, float x, float y, float z, double v[3]) {
    const double length = std::sqrt(double(x) * x + double(y) * y + double(z) * z);
    if (length == 0.0) {
        return; // the GL leaves the matrix alone for a zero axis
    }
    const double ux = x / length;
    const double uy = y / length;
    const double uz = z / length;
    const double angle = double(degrees) * kPi / 180.0;
    const double c = std::cos(angle);
    const double s = std::sin(angle);
    const double t = 1.0 - c;
    const double in[3] = {v[0], v[1], v[2]};
    const double m[3][3] = {
        {ux * ux * t + c, ux * uy * t - uz * s, ux * uz * t + uy * s},
        {uy * ux * t + uz * s, uy * uy * t + c, uy * uz * t - ux * s},
        {uz * ux * t - uy * s, uz * uy * t + ux * s, uz * uz * t + c},
    };
    for (int row = 0; row < 3; ++row) {
        v[row] = dot(m[row], in);
    }
}

FaceVolume faceVolumeOf(int face, const float eye[3]) {
    FaceVolume volume{};
    for (int plane = 0; plane < kFacePlanes; ++plane) {
        sceneDirection(face, kEyeNormals[plane], volume.normal[plane]);
        volume.offset[plane] = kEyeOffsets[plane];
    }
    for (int i = 0; i < 3; ++i) {
        volume.eye[i] = eye[i];
    }
    return volume;
}

bool faceMaySee(const FaceVolume& volume, const double centre[3], double radius) {
    const double d[3] = {centre[0] - volume.eye[0], centre[1] - volume.eye[1],
                         centre[2] - volume.eye[2]};
    for (int plane = 0; plane < kFacePlanes; ++plane) {
        if (dot(volume.normal[plane], d) + volume.offset[plane] < -(radius + kFaceVolumeMargin)) {
            return false;
        }
    }
    return true;
}

bool faceMaySeeCorners(const FaceVolume& volume, const double (*offsets)[3], int count) {
    for (int plane = 0; plane < kFacePlanes; ++plane) {
        bool allOutside = true;
        for (int i = 0; i < count && allOutside; ++i) {
            allOutside =
                dot(volume.normal[plane], offsets[i]) + volume.offset[plane] < -kFaceVolumeMargin;
        }
        if (allOutside) {
            return false;
        }
    }
    return true;
}
