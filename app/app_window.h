// The demo window and its OpenGL rendering context.
#pragma once

#include "platform/platform.h"

extern HINSTANCE g_hInstance;
extern HWND g_hWnd;
extern HDC g_hDC;
extern HGLRC g_hRC;
extern int g_fullscreen;

extern const char* const kWindowTitle;

// The points of start-up that the benchmark times, its figure running from the request for the
// rendering context to the end of initRenderer. A hook of our own rather than a wrapper round
// the two calls, so that it holds however they are linked (wglCreateContext is a DLL import on
// Windows). The programs leave g_startUpMark null.
enum class StartUpMark { contextRequested, rendererStarting, rendererReady };
extern void (*g_startUpMark)(StartUpMark mark);

// Builds window, device context and rendering context, makes the context current, shows the
// window and runs initRenderer. False after a failure has been reported and cleaned up.
bool createAppWindow(const char* title, int width, int height, int bits, bool fullscreen);
// Releases whatever exists, unregisters the class, restores the display after full screen.
void destroyAppWindow();
