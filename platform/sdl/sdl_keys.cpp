// The keyboard on SDL2: key events become WM_KEYDOWN and WM_KEYUP with Win32's virtual-key codes.
#include "platform/platform.h"
#include "platform/sdl/sdl_internal.h"

#include <SDL2/SDL.h>

namespace {

// Virtual-key codes: letters and digits by their key symbol (as the keyboard layout names
// them), the rest by position. 0 means the key has no code and is dropped.
WPARAM virtualKeyFor(const SDL_Keysym& key) {
    if (key.sym >= SDLK_a && key.sym <= SDLK_z) {
        return 'A' + (key.sym - SDLK_a);
    }
    if (key.sym >= SDLK_0 && key.sym <= SDLK_9) {
        return '0' + (key.sym - SDLK_0);
    }
    const SDL_Scancode code = key.scancode;
    if (code >= SDL_SCANCODE_F1 && code <= SDL_SCANCODE_F12) {
        return VK_F1 + (code - SDL_SCANCODE_F1);
    }
    if (code >= SDL_SCANCODE_KP_1 && code <= SDL_SCANCODE_KP_9) {
        return VK_NUMPAD0 + 1 + (code - SDL_SCANCODE_KP_1);
    }
    switch (code) {
    case SDL_SCANCODE_ESCAPE:
        return VK_ESCAPE;
    case SDL_SCANCODE_RETURN:
        return VK_RETURN;
    case SDL_SCANCODE_KP_ENTER:
        return VK_RETURN;
    case SDL_SCANCODE_SPACE:
        return VK_SPACE;
    case SDL_SCANCODE_TAB:
        return VK_TAB;
    case SDL_SCANCODE_BACKSPACE:
        return VK_BACK;
    case SDL_SCANCODE_PAUSE:
        return VK_PAUSE;
    case SDL_SCANCODE_CAPSLOCK:
        return VK_CAPITAL;
    case SDL_SCANCODE_LSHIFT:
        return VK_SHIFT;
    case SDL_SCANCODE_RSHIFT:
        return VK_SHIFT;
    case SDL_SCANCODE_LCTRL:
        return VK_CONTROL;
    case SDL_SCANCODE_RCTRL:
        return VK_CONTROL;
    case SDL_SCANCODE_LALT:
        return VK_MENU;
    case SDL_SCANCODE_RALT:
        return VK_MENU;
    case SDL_SCANCODE_PAGEUP:
        return VK_PRIOR;
    case SDL_SCANCODE_PAGEDOWN:
        return VK_NEXT;
    case SDL_SCANCODE_END:
        return VK_END;
    case SDL_SCANCODE_HOME:
        return VK_HOME;
    case SDL_SCANCODE_LEFT:
        return VK_LEFT;
    case SDL_SCANCODE_UP:
        return VK_UP;
    case SDL_SCANCODE_RIGHT:
        return VK_RIGHT;
    case SDL_SCANCODE_DOWN:
        return VK_DOWN;
    case SDL_SCANCODE_INSERT:
        return VK_INSERT;
    case SDL_SCANCODE_DELETE:
        return VK_DELETE;
    case SDL_SCANCODE_KP_0:
        return VK_NUMPAD0;
    case SDL_SCANCODE_KP_MULTIPLY:
        return VK_MULTIPLY;
    case SDL_SCANCODE_KP_PLUS:
        return VK_ADD;
    case SDL_SCANCODE_KP_MINUS:
        return VK_SUBTRACT;
    case SDL_SCANCODE_KP_PERIOD:
        return VK_DECIMAL;
    case SDL_SCANCODE_KP_DIVIDE:
        return VK_DIVIDE;
    default:
        return 0;
    }
}

// For a moment after a display-mode change SDL holds the new window's focus back and names no
// window in key events. SDL only hears keys sent to its own windows, and there is one at a
// time, so such a key is that window's: dropping it would lose a key that stays held down.
HWND keyWindowFor(Uint32 sdlId) {
    const HWND window = sdl::windowForSdlId(sdlId);
    if (window == nullptr && sdlId == 0 && sdl::g_windows.size() == 1) {
        return sdl::g_windows.front();
    }
    return window;
}

} // namespace

namespace sdl {

void translateKey(const SDL_KeyboardEvent& key) {
    const HWND window = keyWindowFor(key.windowID);
    const WPARAM virtualKey = virtualKeyFor(key.keysym);
    if (window == nullptr || virtualKey == 0) {
        return;
    }
    const bool down = key.type == SDL_KEYDOWN;
    // Bit 30 of lParam: the key was already down (auto-repeat); bit 31: it is being released.
    LPARAM flags = 1;
    if (key.repeat != 0 || !down) {
        flags |= LPARAM(1) << 30;
    }
    if (!down) {
        flags |= LPARAM(1) << 31;
    }
    postMessage(window, down ? WM_KEYDOWN : WM_KEYUP, virtualKey, flags);
}

} // namespace sdl
