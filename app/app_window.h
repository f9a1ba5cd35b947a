// The demo window and its OpenGL rendering context.
#pragma once

#include "platform/platform.h"

extern HINSTANCE g_hInstance;
extern HWND g_hWnd;
extern HDC g_hDC;
extern HGLRC g_hRC;
extern int g_fullscreen;
extern int g_sceneWidth;
extern int g_sceneHeight;

extern const char* const kWindowTitle;

// Builds window, device context and rendering context, makes the context current, shows the
// window and runs initRenderer. False after a failure has been reported and cleaned up.
bool createAppWindow(const char* title, int width, int height, int bits, bool fullscreen);
// Releases whatever exists, unregisters the class, restores the display after full screen.
void destroyAppWindow();
// Records the client size (a height of 0 counts as 1) and, with a context current, sets the
// viewport to the whole client area with identity projection and modelview matrices.
void resizeScene(int width, int height);
// The scene's clean-up hook, run first in every teardown while the context is still current.
void releaseScene();
