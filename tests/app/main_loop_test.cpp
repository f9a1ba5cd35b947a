// WinMain and the window procedure driven by scripted user input: what ends the program, what
// switches the display, when frames are drawn.
#include "app/app_window.h"
#include "app/main_loop.h"
#include "platform/script/script.h"
#include "scene/frame_state.h"
#include "scene/scene.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

class MainLoopTest : public ::testing::Test {
  protected:
    void SetUp() override {
        script::reset();
        std::memset(g_keyDown, 0, sizeof g_keyDown);
        std::memset(g_keyPressed, 0, sizeof g_keyPressed);
        g_windowActive = 1;
        g_fullscreen = 0;
        g_hWnd = nullptr;
        g_hDC = nullptr;
        g_hRC = nullptr;
        script::setPollLimit(2000);
    }

    int run() { return WinMain(nullptr, nullptr, nullptr, SW_SHOW); }

    static size_t count(const std::string& operation) {
        return script::callsTo({operation}).size();
    }
    static void expectNoTimeout() { EXPECT_EQ(count("script:"), 0u) << "the loop never ended"; }
};

TEST_F(MainLoopTest, ClosingTheWindowEndsWithZeroAndOneTeardown) {
    script::at(3, script::closeWindow);
    EXPECT_EQ(run(), 0);
    expectNoTimeout();
    EXPECT_EQ(count("PostQuitMessage"), 1u);
    EXPECT_EQ(count("DestroyWindow"), 1u);
    EXPECT_EQ(count("UnregisterClassA"), 1u);
    EXPECT_EQ(count("renderScene"), 2u); // the two empty passes before the close request
    EXPECT_EQ(count("SwapBuffers"), 2u);
    EXPECT_EQ(script::callsTo({"CreateWindowExA"})[0].find("size=800x600") != std::string::npos,
              true);
}

TEST_F(MainLoopTest, EscapeEndsInTheNextEmptyPassWithoutDrawingIt) {
    script::at(4, [] { script::keyDown(VK_ESCAPE); });
    EXPECT_EQ(run(), 0);
    expectNoTimeout();
    EXPECT_EQ(count("renderScene"), 3u);
    EXPECT_EQ(script::emptyPolls(), 5);
    EXPECT_EQ(count("DestroyWindow"), 1u);
}

TEST_F(MainLoopTest, EscapeWhileMinimisedWaitsForTheRestore) {
    script::at(3, script::minimiseWindow);
    script::at(5, [] { script::keyDown(VK_ESCAPE); });
    script::at(40, script::restoreWindow);
    EXPECT_EQ(run(), 0);
    expectNoTimeout();
    EXPECT_EQ(script::emptyPolls(), 41); // polled on, undrawn, until the window came back
    EXPECT_EQ(count("renderScene"), 2u);
}

TEST_F(MainLoopTest, MinimisedWindowDrawsNothingButLosingFocusKeepsDrawing) {
    script::at(2, script::loseFocus);
    script::at(10, script::minimiseWindow);
    script::at(30, script::closeWindow);
    EXPECT_EQ(run(), 0);
    // Polls 1, 3..9 draw; from the minimise on, nothing is drawn.
    EXPECT_EQ(count("renderScene"), 8u);
}

TEST_F(MainLoopTest, F8SwitchesToFullScreenAndBackAlwaysAt640x480) {
    script::at(2, [] { script::keyDown(VK_F8); });
    script::at(4, [] { script::keyUp(VK_F8); });
    script::at(6, [] { script::keyDown(VK_F8); });
    script::at(9, script::closeWindow);
    EXPECT_EQ(run(), 0);
    expectNoTimeout();

    const auto windows = script::callsTo({"CreateWindowExA"});
    ASSERT_EQ(windows.size(), 3u);
    EXPECT_NE(windows[0].find("style=0x6cf0000 at=0,0 size=800x600"), std::string::npos);
    EXPECT_NE(windows[1].find("style=0x86000000 at=0,0 size=640x480"), std::string::npos);
    EXPECT_NE(windows[2].find("style=0x6cf0000 at=0,0 size=640x480"), std::string::npos);
    const auto modes = script::callsTo({"ChangeDisplaySettingsA", "ShowCursor"});
    EXPECT_EQ(modes,
              (std::vector<std::string>{"ChangeDisplaySettingsA 640x480x32 0x4", "ShowCursor 0",
                                        "ChangeDisplaySettingsA null 0x0", "ShowCursor 1"}));
    EXPECT_EQ(count("initRenderer"), 3u);
    EXPECT_EQ(count("DestroyWindow"), 3u);
    EXPECT_EQ(g_fullscreen, 0);
}

TEST_F(MainLoopTest, F8AutoRepeatSwitchesAgainInTheNewWindow) {
    script::at(2, [] { script::keyDown(VK_F8); });
    script::at(4, [] { script::keyDown(VK_F8, true); });
    script::at(6, script::closeWindow);
    EXPECT_EQ(run(), 0);
    EXPECT_EQ(count("CreateWindowExA"), 3u);
}

TEST_F(MainLoopTest, EscapeAndF8TogetherSwitchFirstThenEnd) {
    script::at(3, [] {
        script::keyDown(VK_ESCAPE);
        script::keyDown(VK_F8);
    });
    EXPECT_EQ(run(), 0);
    expectNoTimeout();
    const auto lifecycle = script::callsTo({"CreateWindowExA", "DestroyWindow"});
    ASSERT_EQ(lifecycle.size(), 4u);
    EXPECT_EQ(lifecycle[1], "DestroyWindow");
    EXPECT_NE(lifecycle[2].find("size=640x480"), std::string::npos);
    EXPECT_EQ(lifecycle[3], "DestroyWindow"); // the new window is torn down at the end
}

TEST_F(MainLoopTest, QuitMessageEndsAtOnceLeavingPendingKeysUnused) {
    script::at(3, [] {
        script::keyDown(VK_F8);
        script::closeWindow();
    });
    EXPECT_EQ(run(), 0);
    EXPECT_EQ(count("CreateWindowExA"), 1u);
    EXPECT_EQ(count("DestroyWindow"), 1u);
}

TEST_F(MainLoopTest, FailedSwitchEndsWithZeroWithoutASecondTeardown) {
    script::failCall("CreateWindowExA", 2);
    script::at(2, [] { script::keyDown(VK_F8); });
    EXPECT_EQ(run(), 0);
    expectNoTimeout();
    EXPECT_EQ(count("DestroyWindow"), 1u);
    EXPECT_EQ(count("UnregisterClassA"), 2u); // the switch's and the failed set-up's own
}

TEST_F(MainLoopTest, DecliningTheWindowAfterRefusedFullScreenEndsWithZero) {
    script::setDisplayModes({{1024, 768, 32}});
    script::answerBoxes({IDNO});
    script::at(2, [] { script::keyDown(VK_F8); });
    EXPECT_EQ(run(), 0);
    expectNoTimeout();
    EXPECT_EQ(count("CreateWindowExA"), 1u);
    EXPECT_EQ(script::boxes().size(), 1u);
}

TEST_F(MainLoopTest, FailedStartEndsWithZero) {
    script::failCall("GetDC");
    EXPECT_EQ(run(), 0);
    EXPECT_EQ(count("renderScene"), 0u);
    EXPECT_EQ(script::boxes().size(), 1u);
}

TEST_F(MainLoopTest, KeysWithoutATableEntryAreIgnored) {
    script::at(2, [] { script::keyDown(0x1FF); });
    script::at(3, [] { script::keyDown(0xFFFFFFFFu); });
    script::at(4, [] { script::keyDown('A'); });
    script::at(5, script::closeWindow);
    EXPECT_EQ(run(), 0);
    EXPECT_EQ(g_keyDown['A'], 1);
    g_keyDown['A'] = 0;
}

TEST_F(MainLoopTest, WindowProcedureHandlesItsMessagesAndPassesTheRest) {
    HWND window = reinterpret_cast<HWND>(0x1);
    EXPECT_EQ(mainWindowProc(window, WM_SIZE, 0, MAKELPARAM(321, 0)), 0);
    EXPECT_EQ(g_sceneWidth, 321);
    EXPECT_EQ(g_sceneHeight, 1);
    // The low word (activated or not) is not looked at; only the minimised flag counts.
    mainWindowProc(window, WM_ACTIVATE, MAKEWPARAM(WA_ACTIVE, 1), 0);
    EXPECT_EQ(g_windowActive, 0);
    mainWindowProc(window, WM_ACTIVATE, MAKEWPARAM(WA_INACTIVE, 0), 0);
    EXPECT_EQ(g_windowActive, 1);
    mainWindowProc(window, WM_KEYDOWN, VK_F8, 0);
    EXPECT_EQ(g_keyDown[VK_F8], 1);
    mainWindowProc(window, WM_KEYUP, VK_F8, 0);
    EXPECT_EQ(g_keyDown[VK_F8], 0);
    EXPECT_TRUE(script::callsTo({"DefWindowProcA"}).empty());
    mainWindowProc(window, 0x0084, 0, 0);
    EXPECT_EQ(script::callsTo({"DefWindowProcA"}),
              (std::vector<std::string>{"DefWindowProcA 0x84"}));
}

// ---- Taps: a press and its release that wait in the queue together --------------------------

void tapF8() {
    script::keyDown(VK_F8);
    script::keyUp(VK_F8);
}
void tapEscape() {
    script::keyDown(VK_ESCAPE);
    script::keyUp(VK_ESCAPE);
}

struct Input {
    int emptyPoll;
    std::function<void()> action;
};

struct F8Case {
    const char* name;
    std::vector<Input> input;
    size_t switches;
};

// Every press gives the switch it gives when the loop sees the key down; none gives more.
TEST_F(MainLoopTest, EveryF8PressSwitchesOnceEvenIfReleasedBeforeTheLoopLooks) {
    const std::vector<F8Case> cases = {
        {"a tap queued in one pass", {{2, tapF8}}, 1},
        {"two taps queued in one pass",
         {{2,
           [] {
               tapF8();
               tapF8();
           }}},
         1},
        {"a tap while minimised", {{2, script::minimiseWindow}, {5, tapF8}}, 1},
        {"held, no auto-repeat",
         {{2, [] { script::keyDown(VK_F8); }}, {6, [] { script::keyUp(VK_F8); }}},
         1},
        {"held with auto-repeat",
         {{2, [] { script::keyDown(VK_F8); }},
          {4, [] { script::keyDown(VK_F8, true); }},
          {6, [] { script::keyDown(VK_F8, true); }},
          {8, [] { script::keyUp(VK_F8); }}},
         3},
        {"an auto-repeat and the release queued together",
         {{2, [] { script::keyDown(VK_F8); }},
          {4,
           [] {
               script::keyDown(VK_F8, true);
               script::keyUp(VK_F8);
           }}},
         2},
    };
    for (const F8Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        for (const Input& input : c.input) {
            script::at(input.emptyPoll, input.action);
        }
        script::at(12, script::closeWindow);
        EXPECT_EQ(run(), 0);
        expectNoTimeout();
        EXPECT_EQ(count("CreateWindowExA"), 1 + c.switches);
        EXPECT_EQ(g_keyDown[VK_F8], 0);
    }
}

// The switch takes its time; a tap made meanwhile waits in the new window's queue and gives
// a second switch once the first is done.
TEST_F(MainLoopTest, F8TappedDuringASwitchSwitchesAgainAfterIt) {
    script::at(2, tapF8);
    script::during("initRenderer", 2, tapF8); // the first switch's start-up of the scene
    script::at(8, script::closeWindow);
    EXPECT_EQ(run(), 0);
    expectNoTimeout();
    const auto lifecycle = script::callsTo({"CreateWindowExA", "initRenderer", "DestroyWindow"});
    ASSERT_EQ(lifecycle.size(), 9u);
    EXPECT_EQ(lifecycle[4], "initRenderer"); // the first switch done before the second begins
    EXPECT_EQ(lifecycle[5], "DestroyWindow");
    EXPECT_EQ(g_fullscreen, 0);
}

// A tap that comes while the old window is being torn down waits, unread, in its queue: as on
// Win32, where keyboard input stays in the thread's input queue until it is read, it reaches
// the window that has the keyboard next, and gives a second switch once the first is done.
TEST_F(MainLoopTest, F8TappedAsTheOldWindowGoesSwitchesAgainInTheNewOne) {
    // The first switch's teardown, step by step up to the window's destruction.
    for (const char* during :
         {"wglMakeCurrent", "wglDeleteContext", "ReleaseDC", "DestroyWindow"}) {
        SCOPED_TRACE(during);
        SetUp();
        script::at(2, tapF8);
        script::during(during, during == std::string("wglMakeCurrent") ? 2 : 1, tapF8);
        script::at(8, script::closeWindow);
        EXPECT_EQ(run(), 0);
        expectNoTimeout();
        EXPECT_EQ(count("CreateWindowExA"), 3u) << "two switches";
        EXPECT_EQ(g_fullscreen, 0);
    }
}

struct EscapeCase {
    const char* name;
    std::vector<Input> input;
    bool ends; // by Escape, before the close request at poll 30
};

// Escape counts while the window is shown; minimised, it is not looked at, and on the way back
// only a key still held down ends the program.
TEST_F(MainLoopTest, EscapeTapsEndTheProgramOnlyWhereAHeldEscapeWould) {
    const std::vector<EscapeCase> cases = {
        {"a tap queued in one pass", {{4, tapEscape}}, true},
        {"a tap, then minimised, all in one pass",
         {{4,
           [] {
               tapEscape();
               script::minimiseWindow();
           }},
          {10, script::restoreWindow}},
         true},
        {"a tap while minimised",
         {{3, script::minimiseWindow}, {5, tapEscape}, {10, script::restoreWindow}},
         false},
        {"pressed and released while minimised, in passes of their own",
         {{3, script::minimiseWindow},
          {5, [] { script::keyDown(VK_ESCAPE); }},
          {7, [] { script::keyUp(VK_ESCAPE); }},
          {10, script::restoreWindow}},
         false},
        {"a tap while minimised and the restore in one pass",
         {{3, script::minimiseWindow},
          {5,
           [] {
               tapEscape();
               script::restoreWindow();
           }}},
         false},
    };
    for (const EscapeCase& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        for (const Input& input : c.input) {
            script::at(input.emptyPoll, input.action);
        }
        script::at(30, script::closeWindow);
        EXPECT_EQ(run(), 0);
        expectNoTimeout();
        EXPECT_EQ(count("PostQuitMessage"), c.ends ? 0u : 1u);
        EXPECT_EQ(count("DestroyWindow"), 1u);
        if (c.ends) {
            EXPECT_LT(script::emptyPolls(), 30);
        }
    }
}

// ---- Minimised: the loop sleeps in WaitMessage instead of polling an empty queue --------------

TEST_F(MainLoopTest, WaitsForTheNextMessageOnlyWhileMinimised) {
    script::at(2, script::loseFocus); // shown but not focused: drawing on, no wait
    script::at(6, script::minimiseWindow);
    script::at(12, script::restoreWindow);
    script::at(18, script::closeWindow);
    EXPECT_EQ(run(), 0);
    expectNoTimeout();
    // Empty polls 1, 3, 4 and 5 draw; 7 finds the window minimised and the one wait takes the
    // polls up to the restore at 12; 13 to 17 draw again.
    const auto drawsAndWaits = script::callsTo({"renderScene", "WaitMessage"});
    std::vector<std::string> expected(4, "renderScene");
    expected.push_back("WaitMessage");
    expected.insert(expected.end(), 5, "renderScene");
    EXPECT_EQ(drawsAndWaits, expected);
    EXPECT_EQ(script::emptyPolls(), 18);
}

struct MinimiseCase {
    const char* name;
    void (*minimise)();
    void (*restore)();
};

// However the platform orders its messages, minimised means asleep: a window manager may take
// the focus before it minimises (Wine under X does), so that only the size message says so, and
// a window may come back with a size message alone, without the focus.
TEST_F(MainLoopTest, MinimisedAsleepWhicheverMessageSaysSo) {
    const std::vector<MinimiseCase> cases = {
        {"minimised flag in the activation", script::minimiseWindow, script::restoreWindow},
        {"focus lost first, then minimised", script::minimiseWindowFocusFirst,
         script::restoreWindow},
        {"focus lost first, restored by size alone", script::minimiseWindowFocusFirst,
         script::restoreWindowBySize},
    };
    for (const MinimiseCase& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        script::at(6, c.minimise);
        script::at(12, c.restore);
        script::at(18, script::closeWindow);
        EXPECT_EQ(run(), 0);
        expectNoTimeout();
        // Empty polls 1 to 5 draw; 7 finds the window minimised and waits until the restore at
        // 12; 13 to 17 draw again.
        std::vector<std::string> expected(5, "renderScene");
        expected.push_back("WaitMessage");
        expected.insert(expected.end(), 5, "renderScene");
        EXPECT_EQ(script::callsTo({"renderScene", "WaitMessage"}), expected);
    }
}

// The kinds of size message that say nothing about this window being minimised leave the flag.
TEST_F(MainLoopTest, SizeMessagesOfOtherKindsLeaveTheMinimisedFlag) {
    const WPARAM kSizeMaxShow = 3;
    const WPARAM kSizeMaxHide = 4;
    HWND window = reinterpret_cast<HWND>(0x1);
    for (const int active : {0, 1}) {
        for (const WPARAM kind : {kSizeMaxShow, kSizeMaxHide}) {
            g_windowActive = active;
            mainWindowProc(window, WM_SIZE, kind, MAKELPARAM(640, 480));
            EXPECT_EQ(g_windowActive, active) << "kind " << kind;
        }
    }
    mainWindowProc(window, WM_SIZE, SIZE_MINIMIZED, 0);
    EXPECT_EQ(g_windowActive, 0);
    mainWindowProc(window, WM_SIZE, SIZE_MAXIMIZED, MAKELPARAM(1024, 768));
    EXPECT_EQ(g_windowActive, 1);
}

struct MinimisedF8Case {
    const char* name;
    std::vector<Input> input;
    std::vector<std::string> expected; // CreateWindowExA, DestroyWindow, renderScene, WaitMessage
};

// F8 is looked at before the wait: pressed as the window is minimised it switches at once, and
// tapped during the wait it switches as soon as the wait is over.
TEST_F(MainLoopTest, F8WhileMinimisedSwitchesBeforeAnyFurtherWait) {
    const std::vector<MinimisedF8Case> cases = {
        {"pressed in the pass that minimises",
         {{3,
           [] {
               script::keyDown(VK_F8);
               script::minimiseWindow();
           }}},
         {"CreateWindowExA", "renderScene", "renderScene", "DestroyWindow", "CreateWindowExA",
          "renderScene", "renderScene", "renderScene", "DestroyWindow"}},
        {"tapped during the wait",
         {{3, script::minimiseWindow}, {5, tapF8}},
         {"CreateWindowExA", "renderScene", "renderScene", "WaitMessage", "DestroyWindow",
          "CreateWindowExA", "renderScene", "DestroyWindow"}},
    };
    for (const MinimisedF8Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        for (const Input& input : c.input) {
            script::at(input.emptyPoll, input.action);
        }
        script::at(8, script::closeWindow);
        EXPECT_EQ(run(), 0);
        expectNoTimeout();
        std::vector<std::string> seen;
        for (const std::string& operation : script::operations()) {
            if (operation == "CreateWindowExA" || operation == "DestroyWindow" ||
                operation == "renderScene" || operation == "WaitMessage") {
                seen.push_back(operation);
            }
        }
        EXPECT_EQ(seen, c.expected);
    }
}

} // namespace
