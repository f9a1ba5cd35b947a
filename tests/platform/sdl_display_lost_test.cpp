// A lost connection to the X server ends the process at once: one line on standard error, exit
// status 1, and none of the exit handlers, which would talk to the dead server (run under
// xvfb-run; the process that loses its connection is a death test's own).
// Google Test before Xlib, whose macros (None, Bool) would break its templates.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/platform.h"
#include "platform/sdl/sdl_internal.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_syswm.h>

#include <cstdio>
#include <cstdlib>
#include <sys/socket.h>
#include <unistd.h>

namespace {

const char* const kClass = "DisplayLostTestClass";
const char* const kExitHandlersRan = "the exit handlers ran";

LRESULT quietProc(HWND, UINT, WPARAM, LPARAM) {
    return 0;
}

void noteExitHandlers() {
    std::fputs(kExitHandlersRan, stderr);
}

// A window on the display, then its connection cut under it as a dying server cuts it; the
// next look at the queue reads from the connection.
void loseTheDisplay() {
    // A teardown that waits on the dead server forever is ended by the alarm: the test fails
    // instead of hanging.
    alarm(20);
    WNDCLASSA windowClass{};
    windowClass.lpfnWndProc = quietProc;
    windowClass.hInstance = GetModuleHandleA(nullptr);
    windowClass.lpszClassName = kClass;
    if (RegisterClassA(&windowClass) == 0) {
        std::fputs("no display: run under xvfb-run", stderr);
        std::_Exit(2);
    }
    const HWND window = CreateWindowExA(0, kClass, "display lost", WS_OVERLAPPEDWINDOW, 0, 0, 64,
                                        64, nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
    ShowWindow(window, SW_SHOW);
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (window == nullptr || !SDL_GetWindowWMInfo(sdlWindowOf(window), &info) ||
        info.subsystem != SDL_SYSWM_X11) {
        std::fputs("no X11 window", stderr);
        std::_Exit(2);
    }
    std::atexit(noteExitHandlers);
    shutdown(ConnectionNumber(info.info.x11.display), SHUT_RDWR);
    MSG message;
    for (int i = 0; i < 100; ++i) {
        PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE);
        SDL_Delay(10);
    }
    std::fputs("the lost connection went unnoticed", stderr);
    std::_Exit(3);
}

TEST(SdlDisplayLostTest, EndsAtOnceWithALineAndWithoutTheExitHandlers) {
    GTEST_FLAG_SET(death_test_style, "threadsafe"); // a fresh process, no threads forked
    EXPECT_EXIT(loseTheDisplay(), ::testing::ExitedWithCode(1),
                ::testing::AllOf(
                    ::testing::ContainsRegex("Kavrion: Die Verbindung zum X-Server :[0-9.]+ ist "
                                             "abgebrochen\\.\n"),
                    ::testing::Not(::testing::HasSubstr(kExitHandlersRan))));
}

} // namespace
