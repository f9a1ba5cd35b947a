// Inside the frame (scene/render_scene.cpp): the two halves of renderScene. What the frame
// writes for the drawing operations to read is in scene/frame_state.h.
#pragma once

// The two halves of renderScene, in its order; the benchmark also runs each on its own.
// Counts the frame and refreshes the cube map its parity selects.
void refreshCubeMapOfFrame();
// The main camera, the animation step and the scene over the whole window.
void drawMainView();
