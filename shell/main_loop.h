// The entry point, the window procedure and the main loop.
#pragma once

#include "shell/platform.h"

extern unsigned char g_keyDown[256];
extern int g_windowActive;

int WinMain(HINSTANCE instance, HINSTANCE previousInstance, char* commandLine, int showCommand);
LRESULT mainWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
void drawFrame();
