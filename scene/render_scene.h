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

// Mirror spheres (scene/spheres.cpp).
void drawSphere(int index);
void drawSphereInFace(int index);
// The sphere's geometry as a display list of the current context, made by setupScene.
void buildSphereList();
extern std::uint32_t g_sphereList;

// Skybox (scene/skybox.cpp).
void drawSkybox();
void drawSkyboxFaces();
extern const float kSkyboxCorners[8][3];
extern const std::uint16_t kSkyboxFaces[6][4];

// Floor and the two rings of cubes (scene/floor_and_cubes.cpp).
void drawFloorAndCubes();
// The cube's geometry as a display list of the current context, made by setupScene.
void buildCubeList();
extern std::uint32_t g_cubeList;
