// Shared between the SDL backend's files only.
#pragma once

#include "shell/platform.h"

struct SDL_Window;

// The SDL window behind a live window handle, or null.
SDL_Window* sdlWindowOf(HWND window);

// The render threads llvmpipe is to start on a machine of `cores` usable cores
// (shell/platform_sdl_threads.cpp).
int renderThreadsFor(int cores);
// Sets LP_NUM_THREADS to that number for the cores this process may use, unless it is set;
// called before SDL's video starts.
void chooseRenderThreads();
