// The scene renderer: start-up, frame composition and the drawing operations.
#pragma once

#include <cstdint>

// Start-up, once in every new rendering context (scene/init_renderer.cpp).
void initRenderer();
void setupScene();
std::uint32_t createCubeMap();
extern std::uint32_t g_cubeMaps[2];
extern const std::uint32_t kCubeFaceTargets[6];
// The capability test: does the extension string offer cube mapping or reflection-vector
// texture coordinates? A plain substring search, so a longer name that contains one counts.
bool hasCubeMapping(const char* extensions);
// Where setupScene reads the extension string from: the driver's unless a test puts in its own.
extern const char* (*g_readExtensions)();

// One frame of the main view into the back buffer (scene/render_scene.cpp).
void renderScene();
// The two halves of renderScene, in its order; the benchmark also runs each on its own.
// Counts the frame and refreshes the cube map its parity selects.
void refreshCubeMapOfFrame();
// The main camera, the animation step and the scene over the whole window.
void drawMainView();
extern std::uint32_t g_frameCounter;
extern float g_viewTilt;
extern float g_viewSpin;
extern float g_spherePos[2][3];

// Cube-map update pass (scene/update_cube_map.cpp).
void updateCubeMap(std::uint32_t cubeMap, int index);
extern const float kFaceViews[6][4];
// The pass's two savings, which leave every face as it would be without them. Both are on;
// the tests and the benchmark switch one off to compare.
// Skip the draws that lie wholly outside a face's view (scene/face_volume.h).
extern bool g_skipUnseenDraws;
// Draw the six faces side by side (three across, two up) and copy them after, where the
// window holds that; otherwise each face in the corner, copied before the next is drawn.
extern bool g_facesSideBySide;

// Mirror spheres (scene/spheres.cpp).
void drawSphere(int index);
void drawSphereInFace(int index);
// The radius of both spheres.
extern const double kSphereRadius;
// The sphere's geometry as a display list of the current context, made by setupScene.
void buildSphereList();
extern std::uint32_t g_sphereList;

struct FaceVolume;

// Skybox (scene/skybox.cpp).
void drawSkybox();
// In a face view of the update pass: without the walls that `volume` shows it cannot see (all
// six when it is null).
void drawSkyboxInFace(const FaceVolume* volume);
void drawSkyboxFaces();
extern const float kSkyboxCorners[8][3];
extern const std::uint16_t kSkyboxFaces[6][4];

// Floor and the two rings of cubes (scene/floor_and_cubes.cpp).
void drawFloorAndCubes();
// In a face view of the update pass: without the floor and cubes that `volume` shows it cannot
// see (all of them when it is null).
void drawFloorAndCubesInFace(const FaceVolume* volume);
// The cube's geometry as a display list of the current context, made by setupScene.
void buildCubeList();
extern std::uint32_t g_cubeList;
