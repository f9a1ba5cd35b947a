// Modal message boxes on SDL2.
#include "platform/platform.h"
#include "platform/sdl/sdl_internal.h"

#include <SDL2/SDL.h>

#include <cstdio>

namespace {

Uint32 iconFlags(UINT type) {
    switch (type & MB_ICONMASK) {
    case MB_ICONERROR:
        return SDL_MESSAGEBOX_ERROR;
    case MB_ICONEXCLAMATION:
        return SDL_MESSAGEBOX_WARNING;
    default:
        return 0; // no icon
    }
}

// Without a display there is nobody to ask: the text goes to standard error and the box counts
// as closed with its safe answer (No for a question).
int reportWithoutDisplay(const char* text, const char* caption, UINT type) {
    std::fprintf(stderr, "%s: %s\n", caption ? caption : "", text ? text : "");
    return (type & MB_TYPEMASK) == MB_YESNO ? IDNO : IDOK;
}

} // namespace

int MessageBoxA(HWND owner, const char* text, const char* caption, UINT type) {
    const SDL_MessageBoxButtonData okButton[] = {
        {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT | SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, IDOK,
         "OK"},
    };
    // Yes answers Enter, No answers Escape.
    const SDL_MessageBoxButtonData yesNoButtons[] = {
        {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, IDYES, "Ja"},
        {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, IDNO, "Nein"},
    };
    const bool yesNo = (type & MB_TYPEMASK) == MB_YESNO;
    SDL_MessageBoxData box{};
    box.flags = iconFlags(type) | SDL_MESSAGEBOX_BUTTONS_LEFT_TO_RIGHT;
    box.window = owner ? sdlWindowOf(owner) : nullptr;
    box.title = caption ? caption : "";
    box.message = text ? text : "";
    box.numbuttons = yesNo ? 2 : 1;
    box.buttons = yesNo ? yesNoButtons : okButton;
    int chosen = -1;
    if (sdl::showMessageBox(&box, &chosen) != 0) {
        return reportWithoutDisplay(text, caption, type);
    }
    if (chosen < 0) {
        return yesNo ? IDNO : IDOK; // closed through the window manager, or by an ending signal
    }
    return chosen;
}
