// The message queue on SDL2: SDL's events become the window's messages, in the queue that
// PeekMessageA reads without waiting and WaitMessage waits on (platform/queue/, whose rules the
// scripted twin shares); the signals that end the program become a close request.
#include "platform/platform.h"
#include "platform/queue/message_queue.h"
#include "platform/sdl/sdl_internal.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_syswm.h>
#include <X11/Xlib.h>

namespace {

void translateWindowEvent(const SDL_WindowEvent& event) {
    const HWND window = sdl::windowForSdlId(event.windowID);
    if (window == nullptr) {
        return;
    }
    switch (event.event) {
    case SDL_WINDOWEVENT_CLOSE:
        sdl::postMessage(window, WM_CLOSE, 0, 0);
        break;
    case SDL_WINDOWEVENT_SIZE_CHANGED:
        sdl::postMessage(
            window, WM_SIZE, sdl::sizeKindParam(window),
            MAKELPARAM(static_cast<WORD>(event.data1), static_cast<WORD>(event.data2)));
        break;
    case SDL_WINDOWEVENT_MINIMIZED:
        sdl::postMessage(window, WM_SIZE, SIZE_MINIMIZED, 0);
        sdl::postMessage(window, WM_ACTIVATE, MAKEWPARAM(WA_INACTIVE, 1), 0);
        break;
    case SDL_WINDOWEVENT_RESTORED:
    case SDL_WINDOWEVENT_MAXIMIZED:
        sdl::postMessage(window, WM_ACTIVATE, MAKEWPARAM(WA_ACTIVE, 0), 0);
        sdl::postMessage(window, WM_SIZE,
                         event.event == SDL_WINDOWEVENT_MAXIMIZED ? SIZE_MAXIMIZED : SIZE_RESTORED,
                         sdl::clientSizeParam(window));
        break;
    case SDL_WINDOWEVENT_FOCUS_GAINED:
        sdl::postMessage(window, WM_ACTIVATE, sdl::activateParam(WA_ACTIVE, window), 0);
        break;
    case SDL_WINDOWEVENT_FOCUS_LOST:
        sdl::postMessage(window, WM_ACTIVATE, sdl::activateParam(WA_INACTIVE, window), 0);
        break;
    default:
        break;
    }
}

// Interrupted, terminated, hung up or quit: end as if the user had closed the window, so that the
// teardown runs and a full-screen display gets its desktop mode back.
void closeOnSignal() {
    if (sdl::g_windows.empty()) {
        PostQuitMessage(0);
    } else {
        sdl::postMessage(sdl::g_windows.back(), WM_CLOSE, 0, 0);
    }
}

void pumpEvents() {
    if (!sdl::videoReady()) {
        return;
    }
    SDL_Event event;
    while (SDL_PollEvent(&event) != 0) {
        if (event.type == SDL_KEYDOWN || event.type == SDL_KEYUP) {
            sdl::translateKey(event.key);
        } else if (event.type == SDL_WINDOWEVENT) {
            translateWindowEvent(event.window);
        }
    }
    if (sdl::takeEndingSignal()) {
        closeOnSignal();
    }
}

// WaitMessage sleeps in short slices and pumps the events between them. SDL's own blocking
// wait is not used: while it blocks, every event it takes in makes it send a wake-up message
// to a window over a second connection to the X server, and when the program destroys that
// window at once (a restore followed by Escape, a close request, F8), the wake-up can reach
// the server after the window is gone; the X error that follows ends the process (SDL 2.26).
// A slice is short enough that nobody notices the delay and long enough to cost next to
// nothing; it also hears a signal that ends the program at the latest one slice after it came.
constexpr Uint32 kWaitSliceMs = 10;

} // namespace

namespace sdl {

// The keys among those events then go to the window that has the keyboard next.
void takeInEventsOf(HWND window) {
    SDL_SysWMinfo system;
    SDL_VERSION(&system.version);
    if (SDL_GetWindowWMInfo(window->sdl, &system) == SDL_TRUE &&
        system.subsystem == SDL_SYSWM_X11) {
        // The round trip brings every event the server sent before it.
        XSync(system.info.x11.display, False);
    }
    SDL_PumpEvents();
}

} // namespace sdl

BOOL PeekMessageA(MSG* message, HWND, UINT, UINT, UINT removeFlags) {
    pumpEvents();
    return queue::peek(message, removeFlags) ? TRUE : FALSE;
}

BOOL WaitMessage() {
    if (!sdl::videoReady()) {
        return FALSE; // no window, so nothing could ever arrive
    }
    pumpEvents();
    while (!queue::messageWaiting()) {
        SDL_Delay(kWaitSliceMs);
        pumpEvents();
    }
    return TRUE;
}

BOOL TranslateMessage(const MSG*) {
    return FALSE;
}

LRESULT DispatchMessageA(const MSG* message) {
    if (message == nullptr || !sdl::isLiveWindow(message->hwnd)) {
        return 0;
    }
    return message->hwnd->proc(message->hwnd, message->message, message->wParam, message->lParam);
}

void PostQuitMessage(int exitCode) {
    queue::postQuit(exitCode);
}

LRESULT DefWindowProcA(HWND, UINT, WPARAM, LPARAM) {
    return 0;
}
