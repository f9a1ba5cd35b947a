// Shared between the scripted twin's files only: the structures behind the window and device
// context handles, the live window, and what one concern of the twin asks of another.
#pragma once

#include "platform/script/script.h"

#include <string>

struct PlatformDeviceContext {
    PlatformWindow* window;
    int pixelFormat; // 0 until SetPixelFormat
};
struct PlatformWindow {
    WNDPROC proc;
    int width;
    int height;
    PlatformDeviceContext dc;
};

namespace script {

// The log (script_log.cpp): a number as the log writes it ("0x40100").
std::string hex(unsigned long value);

// Failures (script_failures.cpp): true when this call of the operation is to fail; called by
// the twin's services, each with its own name.
bool shouldFail(const std::string& operation);

// Input during a call (script_during.cpp): runs the actions due now that the operation's call
// has been logged.
void runActionsDuring(const std::string& operation);

// Each part's state back to its start, for reset() (script_reset.cpp). The windows part
// installs its own as it is linked: the GL tests link the rest without it.
void resetLog();
void resetFailures();
void resetActionsDuring();
void resetBoxes(); // script_msgbox.cpp
void resetClock(); // script_clock.cpp
using ResetHook = void (*)();
void setResetHook(ResetHook hook);

// Windows (script_window.cpp): the live window, if any (one at a time), and WM_SIZE's lParam
// for its client size.
extern PlatformWindow* g_window;
LPARAM clientSizeParam(HWND window);
void resetWindows();

// Display modes and cursor (script_display.cpp), contexts (script_context.cpp).
void resetDisplay();
void resetContexts();

// Scripted input (script_input.cpp): a message for the live window, as the user's input makes
// one; the input due now that the queue was found empty once more; whether scripted input or the
// poll limit can still put a message in the queue; and the poll limit's end of a stuck script.
void postToWindow(UINT message, WPARAM wParam, LPARAM lParam);
void runDueInput();
bool moreToCome();
void endStuckScript();
void resetInput();

} // namespace script
