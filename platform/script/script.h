// Control of the scripted twin of the platform services, for tests.
//
// The twin records every service call in order (callLog), can make any one operation fail,
// answers message boxes as the test says, runs a fake clock, traps platformExit and feeds
// scripted user input into the message queue. It is split by concern, as the SDL backend is,
// into two parts that link in place of the real backends:
//   the services the GL tests take from the twin too, beside the real windows and contexts:
//     script_log.cpp (the call log), script_failures.cpp, script_during.cpp (input that
//     arrives inside a call), script_reset.cpp, script_msgbox.cpp (MessageBoxA),
//     script_clock.cpp (GetTickCount), script_exit.cpp (platformExit)
//   the rest of platform/platform.h:
//     script_window.cpp (module, resources, classes, windows), script_display.cpp (display
//     modes, cursor), script_context.cpp (device and rendering contexts), script_events.cpp
//     (the message queue, whose rules are the SDL backend's: platform/queue/), and
//     script_input.cpp (scripted user input)
#pragma once

#include "platform/platform.h"

#include <functional>
#include <string>
#include <vector>

namespace script {

// Forget everything: empty log, no failures, clock at 0, default box answers (IDOK for OK
// boxes, IDYES for Yes/No boxes), desktop 1024x768 offering 1024x768, 800x600 and 640x480 at
// 32 bits, no scripted input.
void reset();

// ---- The call log --------------------------------------------------------------------------
// One line per service call: the operation's name, then its arguments in a readable form, e.g.
//   "RegisterClassA KavrionWindowClass"
//   "MessageBoxA owner=0 caption=Kavrion: Error text=Es wurde kein passendes Pixelformat
//   gefunden type=0x10"
// Tests and test doubles may add their own lines (a stubbed initRenderer logs "initRenderer").
void record(const std::string& line);
const std::vector<std::string>& callLog();
void clearLog();
// The log lines whose first word (the operation) is one of the names given.
std::vector<std::string> callsTo(const std::vector<std::string>& operations);
// The operations of the log alone (first word of every line), in order.
std::vector<std::string> operations();

// ---- Failures -----------------------------------------------------------------------------
// The n-th call (1-based, counted from now) of the named operation fails with that
// operation's failure result (null handle, 0, FALSE, DISP_CHANGE_BADMODE).
void failCall(const std::string& operation, int nth = 1);

// ---- Message boxes ------------------------------------------------------------------------
struct Box {
    HWND owner;
    std::string text;
    std::string caption;
    UINT type;
};
const std::vector<Box>& boxes();
// The answers for the next boxes, in order; once used up, the defaults apply again.
void answerBoxes(const std::vector<int>& answers);

// ---- Clock --------------------------------------------------------------------------------
// GetTickCount gives this until the test sets another.
void setTick(DWORD tick);

// ---- Exit ---------------------------------------------------------------------------------
// platformExit throws this, so a test can catch what would have ended the process.
struct ExitCalled {
    int code;
};

// ---- Display modes (script_display.cpp) ---------------------------------------------------
struct DisplayMode {
    int width;
    int height;
    int bits;
};
void setDisplayModes(const std::vector<DisplayMode>& modes);
// The mode the display shows now (the desktop mode unless a full-screen change is in force).
DisplayMode currentDisplayMode();
int cursorCount(); // ShowCursor's counter: 0 visible, below 0 hidden

// The records last passed to the services.
const WNDCLASSA& lastWindowClass();
const DEVMODEA& lastDisplayModeRecord();
const PIXELFORMATDESCRIPTOR& lastPixelFormatDescriptor();

// ---- Scripted user input (script_input.cpp, script_during.cpp) -----------------------------
// Input reaches the queue of the window that exists when it is delivered; keyboard input still
// unread when that window is destroyed reaches the window shown next (platform/queue/). Each action runs
// when the message queue is found empty for the n-th time (PeekMessageA returning no message),
// counted from the start of the script; several actions may share a moment.
void at(int emptyPolls, const std::function<void()>& action);
// Input that arrives while the program is busy: the action runs inside the nth call (1-based,
// counted from now) of the named operation, as soon as that call's line is logged.
// Any logged operation will do, a test double's own ("initRenderer") included.
void during(const std::string& operation, int nth, const std::function<void()>& action);
// Actions to use in at() and during(): they post the messages Win32 would.
void keyDown(WPARAM virtualKey, bool repeat = false);
void keyUp(WPARAM virtualKey);
void closeWindow();    // the user's close request: WM_CLOSE
void minimiseWindow(); // WM_SIZE minimised 0 x 0, then WM_ACTIVATE with the minimised flag
// As Wine under X minimises: the focus goes first (WM_ACTIVATE inactive, not minimised), then
// WM_SIZE minimised 0 x 0; no activation message says minimised.
void minimiseWindowFocusFirst();
void restoreWindow();       // WM_ACTIVATE active, then WM_SIZE restored with the client size
void restoreWindowBySize(); // WM_SIZE restored with the client size alone, the focus not back
void loseFocus();           // WM_ACTIVATE inactive, not minimised
// Number of times the queue was found empty so far (by PeekMessageA or WaitMessage).
int emptyPolls();
// Safety net for loop tests: after this many empty polls the twin posts WM_CLOSE itself
// and logs "script: timeout". 0 switches it off (default 100000).
void setPollLimit(int polls);

} // namespace script
