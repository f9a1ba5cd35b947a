// The keyboard on SDL2: key events become WM_KEYDOWN and WM_KEYUP with Win32's virtual-key codes.
#include "platform/platform.h"
#include "platform/sdl/sdl_internal.h"

#include <SDL2/SDL.h>

namespace {

// The keys that have a code by their position one by one (the function keys and the keypad's
// digits go by range).
struct KeyCode {
    SDL_Scancode scancode;
    WPARAM virtualKey;
};
constexpr KeyCode kKeyCodes[] = {
    {SDL_SCANCODE_ESCAPE, VK_ESCAPE},     {SDL_SCANCODE_RETURN, VK_RETURN},
    {SDL_SCANCODE_KP_ENTER, VK_RETURN},   {SDL_SCANCODE_SPACE, VK_SPACE},
    {SDL_SCANCODE_TAB, VK_TAB},           {SDL_SCANCODE_BACKSPACE, VK_BACK},
    {SDL_SCANCODE_PAUSE, VK_PAUSE},       {SDL_SCANCODE_CAPSLOCK, VK_CAPITAL},
    {SDL_SCANCODE_LSHIFT, VK_SHIFT},      {SDL_SCANCODE_RSHIFT, VK_SHIFT},
    {SDL_SCANCODE_LCTRL, VK_CONTROL},     {SDL_SCANCODE_RCTRL, VK_CONTROL},
    {SDL_SCANCODE_LALT, VK_MENU},         {SDL_SCANCODE_RALT, VK_MENU},
    {SDL_SCANCODE_PAGEUP, VK_PRIOR},      {SDL_SCANCODE_PAGEDOWN, VK_NEXT},
    {SDL_SCANCODE_END, VK_END},           {SDL_SCANCODE_HOME, VK_HOME},
    {SDL_SCANCODE_LEFT, VK_LEFT},         {SDL_SCANCODE_UP, VK_UP},
    {SDL_SCANCODE_RIGHT, VK_RIGHT},       {SDL_SCANCODE_DOWN, VK_DOWN},
    {SDL_SCANCODE_INSERT, VK_INSERT},     {SDL_SCANCODE_DELETE, VK_DELETE},
    {SDL_SCANCODE_KP_0, VK_NUMPAD0},      {SDL_SCANCODE_KP_MULTIPLY, VK_MULTIPLY},
    {SDL_SCANCODE_KP_PLUS, VK_ADD},       {SDL_SCANCODE_KP_MINUS, VK_SUBTRACT},
    {SDL_SCANCODE_KP_PERIOD, VK_DECIMAL}, {SDL_SCANCODE_KP_DIVIDE, VK_DIVIDE},
};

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
    for (const KeyCode& entry : kKeyCodes) {
        if (entry.scancode == code) {
            return entry.virtualKey;
        }
    }
    return 0;
}

} // namespace

namespace sdl {

void translateKey(const SDL_KeyboardEvent& key) {
    const WPARAM virtualKey = virtualKeyFor(key.keysym);
    if (virtualKey == 0) {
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
    const UINT message = down ? WM_KEYDOWN : WM_KEYUP;
    // SDL names the window that had its keyboard focus as it read the key. A key that names
    // none (for a moment after a display-mode change SDL holds the new window's focus back) or
    // one that is gone (SDL read it before the window went) is the window's that has the
    // keyboard now or next, as on Win32, where keyboard input is nobody's until it is read.
    if (const HWND window = windowForSdlId(key.windowID)) {
        postMessage(window, message, virtualKey, flags);
    } else {
        queue::postKeyboardInput(message, virtualKey, flags);
    }
}

} // namespace sdl
