// Modal message boxes on SDL2.
#include "platform/platform.h"
#include "platform/sdl/sdl_internal.h"

#include <SDL2/SDL.h>
#include <langinfo.h>
#include <locale.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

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

// Our texts are UTF-8. SDL's X11 box runs in a process SDL forks for it, which takes its locale
// from the environment and draws in that locale's character set: under LANG=C, or with no
// locale set, it stopped at the first "ü". C.UTF-8 is built into the C library.
const char* const kUtf8Locale = "C.UTF-8";

bool environmentIsUtf8() {
    const locale_t fromEnvironment = newlocale(LC_CTYPE_MASK, "", static_cast<locale_t>(0));
    if (fromEnvironment == static_cast<locale_t>(0)) {
        return false; // a locale the system lacks: the box would keep the C locale
    }
    const bool utf8 = std::strcmp(nl_langinfo_l(CODESET, fromEnvironment), "UTF-8") == 0;
    freelocale(fromEnvironment);
    return utf8;
}

// Where the environment's character type is not UTF-8, LC_ALL, which outranks every other
// locale variable, names a UTF-8 locale for as long as the box is open, and is put back as it
// was afterwards. Nothing else reads the environment meanwhile: the program's thread waits for
// the box, and the renderer's threads sleep until the next frame.
int showInUtf8(const SDL_MessageBoxData& box, int* chosen) {
    if (environmentIsUtf8()) {
        return sdl::showMessageBox(&box, chosen);
    }
    const char* const before = std::getenv("LC_ALL");
    const bool wasSet = before != nullptr;
    const std::string saved = wasSet ? before : "";
    setenv("LC_ALL", kUtf8Locale, 1);
    const int result = sdl::showMessageBox(&box, chosen);
    if (wasSet) {
        setenv("LC_ALL", saved.c_str(), 1);
    } else {
        unsetenv("LC_ALL");
    }
    return result;
}

} // namespace

int MessageBoxA(HWND owner, const char* text, const char* caption, UINT type) {
    // SDL is not asked then: it would hand the box to a helper such as zenity, which fails
    // without a display too, and SDL takes that for a box shown and closed.
    if (!sdl::ensureVideo()) {
        return reportWithoutDisplay(text, caption, type);
    }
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
    if (showInUtf8(box, &chosen) != 0) {
        return reportWithoutDisplay(text, caption, type);
    }
    if (chosen < 0) {
        return yesNo ? IDNO : IDOK; // closed through the window manager, or by an ending signal
    }
    return chosen;
}
