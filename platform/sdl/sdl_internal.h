// Shared between the SDL backend's files only: the structures behind the window and device
// context handles, the live windows, and what one concern of the backend asks of another.
#pragma once

#include "platform/platform.h"
#include "platform/queue/message_queue.h"
#include "platform/sdl/sdl_ending.h"

#include <SDL2/SDL.h>

#include <string>
#include <vector>

struct PlatformDeviceContext {
    PlatformWindow* window;
    int pixelFormat; // 0 until SetPixelFormat
};
struct PlatformWindow {
    SDL_Window* sdl;
    Uint32 sdlId;
    WNDPROC proc;
    bool fullscreen;
    bool glVisual;            // made with an OpenGL visual for the program's attributes
    PlatformDeviceContext dc; // CS_OWNDC: one private device context for the window's life
};

// The SDL window behind a live window handle, or null; the message boxes and the tests use it.
SDL_Window* sdlWindowOf(HWND window);

namespace sdl {

// Windows (sdl_window.cpp). The live windows, newest last.
extern std::vector<PlatformWindow*> g_windows;
bool isLiveWindow(HWND window);
HWND windowForSdlId(Uint32 id);
// WM_SIZE's lParam for the window's client size now and its wParam for the window's state now,
// WM_ACTIVATE's wParam for `state`.
LPARAM clientSizeParam(HWND window);
WPARAM sizeKindParam(HWND window);
WPARAM activateParam(WORD state, HWND window);

// The display (sdl_display.cpp). SDL's video, started on first use: false where nothing can be
// shown. videoReady says whether it has been started.
bool ensureVideo();
bool videoReady();
// SDL's list of video drivers to try (SDL_VIDEODRIVER) with x11 in the place of wayland.
std::string x11InPlaceOfWayland(const char* drivers);
// The mode that ChangeDisplaySettingsA accepted for the next full-screen window, or null.
const SDL_DisplayMode* fullscreenMode();

// The message queue (sdl_events.cpp), which keeps its messages in the queue the scripted twin
// shares (platform/queue/message_queue.h).
using queue::dropMessagesOf;
using queue::giveKeyboardTo;
using queue::postMessage;
// Before the window goes: what the X server has sent for it so far, into SDL's queue while SDL
// still knows the window (once it is gone, SDL drops each event of it as it reads one).
void takeInEventsOf(HWND window);
// The signals that end the program (sdl_signals.cpp): from the start of the video on, each is
// taken once by the next look at the queue, which turns it into a close request; meanwhile
// showMessageBox, SDL_ShowMessageBox otherwise, shows no box, and closes one that is up.
void catchEndingSignals();
bool takeEndingSignal();
int showMessageBox(const SDL_MessageBoxData* box, int* chosen);

// The keyboard (sdl_keys.cpp): a key event as the window's WM_KEYDOWN or WM_KEYUP.
void translateKey(const SDL_KeyboardEvent& key);

// Device and rendering contexts (sdl_context.cpp).
// The GL attributes of the program's pixel format, set before every window is made.
void setGlAttributes();
// The window is going: if its context is current, no context is current any more.
void releaseCurrentOf(HWND window);

} // namespace sdl
