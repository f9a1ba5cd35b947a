// Inside the frame (scene/render_scene.cpp): the two halves of renderScene and the animation
// state that the drawing operations read.
#pragma once

#include <cstdint>

// The two halves of renderScene, in its order; the benchmark also runs each on its own.
// Counts the frame and refreshes the cube map its parity selects.
void refreshCubeMapOfFrame();
// The main camera, the animation step and the scene over the whole window.
void drawMainView();

// Frames so far; odd counts refresh sphere 0. Tests set it to choose the sphere.
extern std::uint32_t g_frameCounter;
// The main camera's tilt about X and the scene's spin about Z, in degrees, written once a
// frame; the spheres undo them in the texture matrix.
extern float g_viewTilt;
extern float g_viewSpin;
// The sphere centres in scene units, written once a frame after the cube-map refresh; read by
// the update pass, the spheres and the rings of cubes, and set by tests.
extern float g_spherePos[2][3];
