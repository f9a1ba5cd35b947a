// Shared between the SDL backend's files only.
#pragma once

#include "platform/platform.h"

struct SDL_Window;

// The SDL window behind a live window handle, or null.
SDL_Window* sdlWindowOf(HWND window);
