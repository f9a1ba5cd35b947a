// Shared between the SDL backend's files only: how the process ends when no orderly path is
// left (a lost X server, an X error, a fatal signal). Without the Win32 types, so that the files
// that speak X's protocol can include it beside X's own headers, which name BOOL differently.
#pragma once

namespace sdl {

// From the start of the video on, a lost connection to the X server ends the process at once
// (sdl_display_lost.cpp): its exit handlers would wait on the dead server. endIfDisplayLost,
// for a fault, ends it so if one of the process's X connections has been hung up by the server;
// a signal handler may call it.
void endOnLostDisplay();
void endIfDisplayLost();
// From the start of the video on, an X protocol error of OpenGL's is left to the call that
// made it, and any other ends the process with status 1 (sdl_x_errors.cpp).
void takeXErrors();
// The desktop's display mode (sdl_desktop_mode.cpp): kept before a full-screen window may
// change it, forgotten once SDL has put it back, and restored from anywhere the process ends
// otherwise, a signal handler included; restoring twice does nothing more.
void keepDesktopMode();
void forgetDesktopMode();
void restoreDesktopMode();
// The signals that end the process at once (sdl_fatal_signals.cpp): from the start of the video
// on, each gives the desktop its mode back first; a closed pipe ends nothing.
void catchFatalSignals();

} // namespace sdl
