// The frame's shared state: the few values that one part of the scene writes and others read,
// declared once here, under everything that draws. Each is defined beside its writer. The
// tests and the benchmark set some of them to put the scene where they want it.
#pragma once

#include <cstdint>

// Frames so far; odd counts refresh sphere 0. Written by refreshCubeMapOfFrame
// (scene/render_scene.cpp), which also reads it; tests set it to choose the sphere.
extern std::uint32_t g_frameCounter;

// The main camera's tilt about X and the scene's spin about Z, in degrees. Written once a frame
// by drawMainView's animation step (scene/render_scene.cpp); read there for the camera and by
// the spheres (scene/spheres.cpp), which undo them in the texture matrix.
extern float g_viewTilt;
extern float g_viewSpin;

// The sphere centres in scene units. Written once a frame by drawMainView's animation step,
// after the cube-map refresh (scene/render_scene.cpp); read by the update pass
// (scene/update_cube_map.cpp), the spheres and the rings of cubes (scene/floor_and_cubes.cpp),
// and set by tests.
extern float g_spherePos[2][3];

// The GL names of the two cube maps, entry 0 for sphere 0, always selected by sphere index.
// Written by setupScene (scene/init_renderer.cpp) in every new context; read by the frame's
// refresh (scene/render_scene.cpp), which hands one to the update pass, and by the spheres.
extern std::uint32_t g_cubeMaps[2];

// The client size in pixels that the scene draws at. Written by resizeScene
// (scene/scene_window.cpp) on every size notification, and by the window's set-up
// (app/app_window.cpp) with the asked size before the window exists. Read by the main view
// (scene/render_scene.cpp), the update pass, the overlay (scene/face_overlay.cpp), the
// viewport the pass gives back (scene/scene_window.cpp), and by the tests and the benchmark
// to read the picture back.
extern int g_sceneWidth;
extern int g_sceneHeight;
