// What one face view of the cube-map update pass can see: its view volume in scene axes, so
// that the pass can skip, on the CPU, the draws that lie wholly outside it.
#pragma once

// A face view is the view of scene/cube_faces.h from the eye. A shape that lies wholly outside
// one of its four side planes, wholly nearer than its near plane or wholly beyond its far plane
// cannot reach a pixel of the face: the GL clips it away whole.
constexpr int kFacePlanes = 6;
struct FaceVolume {
    // Inward unit normals in scene axes and offsets: the point eye + d lies on the seen side of
    // plane k when dot(normal[k], d) + offset[k] >= 0. The four sides, then near and far.
    double normal[kFacePlanes][3];
    double offset[kFacePlanes];
    double eye[3];
};

// The volume of face `face` (in the order of kCubeFaceTargets, turned as faceTurns says), seen
// from `eye`.
FaceVolume faceVolumeOf(int face, const float eye[3]);

// Everything here errs on the side of drawing: a shape counts as unseen only when it lies
// outside a plane by more than this many scene units. That is far more than the rounding of
// the GL's single-precision transforms (about 1e-5 at the scene's distances) and of the CPU's
// copy of them, and still far less than anything worth drawing.
constexpr double kFaceVolumeMargin = 0.01;

// May the ball of `radius` around the scene point `centre` reach a pixel of the face?
bool faceMaySee(const FaceVolume& volume, const double centre[3], double radius);

// May the convex polygon with these corners reach a pixel of the face? `offsets` are the
// corners less the eye (the skybox is drawn so, about the eye).
bool faceMaySeeCorners(const FaceVolume& volume, const double (*offsets)[3], int count);

// v turned as glRotatef(degrees, x, y, z) turns it (the axis need not be of unit length).
void turnLikeGl(float degrees, float x, float y, float z, double v[3]);
