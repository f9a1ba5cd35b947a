// The demo window and its OpenGL rendering context.
#pragma once

#include "platform/platform.h"

extern HINSTANCE g_hInstance;
extern HWND g_hWnd;
extern HDC g_hDC;
extern HGLRC g_hRC;
extern int g_fullscreen;

extern const char* const kWindowTitle;

// Builds window, device context and rendering context, makes the context current, shows the
// window and runs initRenderer. False after a failure has been reported and cleaned up.
bool createAppWindow(const char* title, int width, int height, int bits, bool fullscreen);
// Releases whatever exists, unregisters the class, restores the display after full screen.
void destroyAppWindow();
