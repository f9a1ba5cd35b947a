// A lost connection to the X server: one line on standard error, and the process ends at once
// with status 1, without running its exit handlers.
#include "platform/sdl/sdl_internal.h"

#include <X11/Xlib.h>

#include <cstdio>
#include <unistd.h>

namespace {

// Xlib's own handler calls exit, and the exit handlers then talk to the dead server: freeglut's
// XCloseDisplay meets the lost connection again and calls exit a second time, and SDL_Quit,
// taking a full-screen window down, waits in XIfEvent for an event that never comes, at 100 % of
// a core, forever. Nothing can be put back over a lost connection (a display mode dies with its
// server), so nothing is tried. Every connection of the process comes here: SDL's, the message
// box's, freeglut's.
int lostDisplay(Display* display) {
    std::fprintf(stderr, "Kavrion: Die Verbindung zum X-Server %s ist abgebrochen.\n",
                 display != nullptr ? DisplayString(display) : "");
    _exit(1);
}

} // namespace

namespace sdl {

void endOnLostDisplay() {
    XSetIOErrorHandler(lostDisplay);
}

} // namespace sdl
