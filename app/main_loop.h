// The entry point, the window procedure and the main loop.
#pragma once

#include "platform/platform.h"

// 1 while the key is down, as the window procedure hears it; the loop clears F8 as it acts.
extern unsigned char g_keyDown[256];
// 1 from a key-down until the loop has looked at that key, so that a tap whose release comes
// before the look still counts. Only the loop clears entries, and only those of the keys it
// looks at; a press of Escape is kept only while the window is not minimised.
extern unsigned char g_keyPressed[256];
extern int g_windowActive;

int WINAPI WinMain(HINSTANCE instance, HINSTANCE previousInstance, char* commandLine,
                   int showCommand);
LRESULT CALLBACK mainWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
void drawFrame();
