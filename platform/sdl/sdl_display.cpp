// The display on SDL2: the video subsystem, started on first use, the display modes and the
// cursor. A display mode accepted by ChangeDisplaySettingsA takes effect when the next
// full-screen (WS_POPUP) window appears, and the desktop mode comes back on the restore call or
// when SDL shuts down at process exit.
#include "platform/llvmpipe/llvmpipe_render_threads.h"
#include "platform/platform.h"
#include "platform/sdl/sdl_internal.h"

#include <SDL2/SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

bool g_videoReady = false;
// The video could not start. It is not tried again: no display will come, and every try would
// say why once more on standard error (libwayland's line on XDG_RUNTIME_DIR, each time SDL
// probes its Wayland driver), as the class registration and then its box both start the video.
bool g_videoFailed = false;
bool g_fullscreenModeSet = false;
SDL_DisplayMode g_fullscreenMode;
int g_cursorCount = 0;
std::string g_videoDrivers; // the list SDL is given where the user's names Wayland

// Without a display SDL falls back on a driver that draws nowhere, and the demo would run on
// unseen, with no key to end it; it counts as no video at all unless the user asked for it.
bool showsWindows() {
    const char* driver = SDL_GetCurrentVideoDriver();
    const bool nowhere = driver == nullptr || std::strcmp(driver, "offscreen") == 0 ||
                         std::strcmp(driver, "dummy") == 0;
    return !nowhere || std::getenv("SDL_VIDEODRIVER") != nullptr;
}

// Debian's freeglut opens an X display in glutInit whatever SDL draws on, so the demo runs on
// X11 (Xwayland on a Wayland desktop) even where the environment asks SDL for Wayland; SDL
// 2.26's Wayland driver also crashes inside its libdecor callbacks at the first window switch.
// Gives the list SDL is given instead of the user's, or null where the user's stands.
const char* keepToX11() {
    const char* asked = std::getenv("SDL_VIDEODRIVER");
    if (asked == nullptr) {
        return nullptr;
    }
    g_videoDrivers = sdl::x11InPlaceOfWayland(asked);
    if (g_videoDrivers == asked) {
        return nullptr;
    }
    // Over the environment, for SDL only: programs SDL starts (zenity) still see the user's.
    SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, g_videoDrivers.c_str(), SDL_HINT_OVERRIDE);
    return g_videoDrivers.c_str();
}

// Quiet while X11 serves; where it cannot, the user learns why Wayland was not tried.
void sayWhyNotWayland(const char* drivers) {
    if (drivers != nullptr) {
        std::fprintf(stderr,
                     "SDL_VIDEODRIVER=%s: the demo needs an X display (Xwayland on a Wayland "
                     "desktop) and runs on \"%s\" instead, which failed: %s\n",
                     std::getenv("SDL_VIDEODRIVER"), drivers, SDL_GetError());
    }
}

bool offersMode(int width, int height, int bits, SDL_DisplayMode* found) {
    const int count = SDL_GetNumDisplayModes(0);
    for (int i = 0; i < count; ++i) {
        SDL_DisplayMode mode;
        if (SDL_GetDisplayMode(0, i, &mode) != 0) {
            continue;
        }
        // X11 reports 32-bit pixels with 24 bits of depth; those are 32-bit colour here.
        const int modeBits =
            SDL_BYTESPERPIXEL(mode.format) == 4 ? 32 : SDL_BITSPERPIXEL(mode.format);
        if (mode.w == width && mode.h == height && modeBits == bits) {
            *found = mode;
            return true;
        }
    }
    return false;
}

} // namespace

namespace sdl {

std::string x11InPlaceOfWayland(const char* drivers) {
    std::string result;
    const char* name = drivers;
    while (true) {
        const char* end = std::strchr(name, ',');
        const std::string listed = end != nullptr ? std::string(name, end) : std::string(name);
        // SDL compares driver names without regard to case.
        result += SDL_strcasecmp(listed.c_str(), "wayland") == 0 ? "x11" : listed;
        if (end == nullptr) {
            return result;
        }
        result += ',';
        name = end + 1;
    }
}

bool ensureVideo() {
    if (g_videoReady || g_videoFailed) {
        return g_videoReady;
    }
    // A full-screen window that loses the focus stays up, as the demo expects.
    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
    // Closing the window is the window's own WM_CLOSE, and the signals that end the program are
    // the backend's own (sdl_signals.cpp): SDL has no quit event to send.
    SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    sdl::catchFatalSignals();
    sdl::endOnLostDisplay();
    sdl::takeXErrors();
    const char* insteadOfWayland = keepToX11();
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        sayWhyNotWayland(insteadOfWayland);
        g_videoFailed = true;
        return false;
    }
    if (!showsWindows()) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        g_videoFailed = true;
        return false;
    }
    // Before SDL first opens the display with GL, where llvmpipe reads it: SDL's video start
    // talks to the X server but loads no GL.
    llvmpipe::chooseRenderThreads();
    // SDL_Quit gives the desktop its mode back if the process ends in full screen.
    std::atexit(SDL_Quit);
    sdl::catchEndingSignals();
    g_videoReady = true;
    return true;
}

bool videoReady() {
    return g_videoReady;
}

const SDL_DisplayMode* fullscreenMode() {
    return g_fullscreenModeSet ? &g_fullscreenMode : nullptr;
}

} // namespace sdl

LONG ChangeDisplaySettingsA(DEVMODEA* mode, DWORD flags) {
    if (mode == nullptr) {
        g_fullscreenModeSet = false;
        for (PlatformWindow* live : sdl::g_windows) {
            if (live->fullscreen) {
                SDL_SetWindowFullscreen(live->sdl, 0);
                live->fullscreen = false;
            }
        }
        sdl::forgetDesktopMode();
        return DISP_CHANGE_SUCCESSFUL;
    }
    const DWORD needed = DM_BITSPERPEL | DM_PELSWIDTH | DM_PELSHEIGHT;
    if ((flags & CDS_FULLSCREEN) == 0 || (mode->dmFields & needed) != needed ||
        mode->dmSize != sizeof(DEVMODEA)) {
        return DISP_CHANGE_BADMODE;
    }
    if (!sdl::ensureVideo()) {
        return DISP_CHANGE_FAILED;
    }
    SDL_DisplayMode found;
    if (!offersMode(static_cast<int>(mode->dmPelsWidth), static_cast<int>(mode->dmPelsHeight),
                    static_cast<int>(mode->dmBitsPerPel), &found)) {
        return DISP_CHANGE_BADMODE;
    }
    g_fullscreenMode = found;
    g_fullscreenModeSet = true;
    return DISP_CHANGE_SUCCESSFUL;
}

int ShowCursor(BOOL show) {
    g_cursorCount += show ? 1 : -1;
    if (g_videoReady) {
        SDL_ShowCursor(g_cursorCount >= 0 ? SDL_ENABLE : SDL_DISABLE);
    }
    return g_cursorCount;
}
