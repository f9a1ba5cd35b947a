// The scene as the application sees it: start-up in a new rendering context, a frame, a resize
// and a release. The rest of scene/ is the scene's own inside.
#pragma once

// Start-up, once in every new rendering context, as the last step of the window's set-up
// (scene/init_renderer.cpp): the fixed GL state, the capability test, the cube maps and the
// seven pictures. Missing cube mapping ends the process with exit code 1.
void initRenderer();

// One frame into the back buffer (scene/render_scene.cpp); the caller swaps the buffers.
void renderScene();

// Records the client size (a height of 0 counts as 1; g_sceneWidth and g_sceneHeight in
// scene/frame_state.h) and, with a context current, sets the viewport to the whole client area
// with identity projection and modelview matrices (scene/scene_window.cpp). The window
// procedure calls it on every size notification, also while the window is being made, before
// its context exists.
void resizeScene(int width, int height);

// The scene's clean-up hook, run first in every teardown while the context is still current.
void releaseScene();
