// Inside the mirror spheres (scene/spheres.cpp).
#pragma once

#include <cstdint>

// Sphere `index` in the main view, reflecting through its own cube map.
void drawSphere(int index);
// Sphere `index` in a face view of the other sphere's update pass.
void drawSphereInFace(int index);
// The radius of both spheres; the update pass skips a sphere that lies wholly outside a face.
extern const double kSphereRadius;
// The sphere's geometry as a display list of the current context, made by setupScene.
void buildSphereList();
extern std::uint32_t g_sphereList;
