// WinMain and the window procedure driven by scripted user input: what ends the program, what
// switches the display, when frames are drawn.
#include "shell/app_window.h"
#include "shell/main_loop.h"
#include "shell/platform_script.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// Runs WinMain from start to end on a scripted platform and judges it by the calls the script
// recorded. A test schedules input for numbered empty polls of the message queue, calls run(),
// then counts or compares the records. Input must be scheduled before run(), which returns only
// once the program has ended. The window procedure and the loop communicate through globals that
// outlive a run, so SetUp puts them back before each test. The last test calls the window
// procedure directly, without the loop.
class MainLoopTest : public ::testing::Test {
  protected:
    void SetUp() override {
        script::reset();
        std::memset(g_keyDown, 0, sizeof g_keyDown);
        g_windowActive = 1;
        g_fullscreen = 0;
        g_hWnd = nullptr;
        g_hDC = nullptr;
        g_hRC = nullptr;
        // Ends a loop that would otherwise spin for good; the latest input scheduled here is at
        // poll 40, so 2000 leaves ample room.
        script::setPollLimit(2000);
    }

    int run() { return WinMain(nullptr, nullptr, nullptr, SW_SHOW); }

    static size_t count(const std::string& operation) {
        return script::callsTo({operation}).size();
    }
    // The exit code cannot show why a run ended, since even a failed start returns 0; a record
    // made by the script itself reveals a run cut off at the poll limit.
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
    // Polls 1 to 3 draw, poll 4 delivers the key, and poll 5 finds the queue empty, sees Escape
    // and ends undrawn.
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
    // The key arrives at poll 2 and is acted on in the next empty pass, so the switch is complete
    // before the release at poll 4.
    script::at(2, [] { script::keyDown(VK_F8); });
    script::at(4, [] { script::keyUp(VK_F8); });
    script::at(6, [] { script::keyDown(VK_F8); });
    script::at(9, script::closeWindow);
    EXPECT_EQ(run(), 0);
    expectNoTimeout();

    const auto windows = script::callsTo({"CreateWindowExA"});
    // Stops the test here on a wrong count, because the lines below index the records.
    ASSERT_EQ(windows.size(), 3u);
    EXPECT_NE(windows[0].find("style=0x6cf0000 at=0,0 size=800x600"), std::string::npos);
    EXPECT_NE(windows[1].find("style=0x86000000 at=0,0 size=640x480"), std::string::npos);
    EXPECT_NE(windows[2].find("style=0x6cf0000 at=0,0 size=640x480"), std::string::npos);
    const auto modes = script::callsTo({"ChangeDisplaySettingsA", "ShowCursor"});
    // Comparing the whole list also proves that the first windowed start and the final teardown
    // touch neither the display mode nor the cursor.
    EXPECT_EQ(modes,
              (std::vector<std::string>{"ChangeDisplaySettingsA 640x480x32 0x4", "ShowCursor 0",
                                        "ChangeDisplaySettingsA null 0x0", "ShowCursor 1"}));
    EXPECT_EQ(count("initRenderer"), 3u);
    // One for each of the two switches and one when the program ends.
    EXPECT_EQ(count("DestroyWindow"), 3u);
    EXPECT_EQ(g_fullscreen, 0);
}

TEST_F(MainLoopTest, F8AutoRepeatSwitchesAgainInTheNewWindow) {
    script::at(2, [] { script::keyDown(VK_F8); });
    // No key-up comes in between: a repeated key-down is enough to switch back, giving the start's
    // window plus two more.
    script::at(4, [] { script::keyDown(VK_F8, true); });
    script::at(6, script::closeWindow);
    EXPECT_EQ(run(), 0);
    EXPECT_EQ(count("CreateWindowExA"), 3u);
}

TEST_F(MainLoopTest, EscapeAndF8TogetherSwitchFirstThenEnd) {
    // Both keys are queued at the same poll, so both are recorded before the next empty pass acts
    // on either.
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
    // F8 is recorded first, but the quit message ends the loop before another empty pass could act
    // on it, hence the single window.
    script::at(3, [] {
        script::keyDown(VK_F8);
        script::closeWindow();
    });
    EXPECT_EQ(run(), 0);
    EXPECT_EQ(count("CreateWindowExA"), 1u);
    EXPECT_EQ(count("DestroyWindow"), 1u);
}

TEST_F(MainLoopTest, FailedSwitchEndsWithZeroWithoutASecondTeardown) {
    // Call 1 is the start's window; call 2 is the one made by the switch.
    script::failCall("CreateWindowExA", 2);
    script::at(2, [] { script::keyDown(VK_F8); });
    EXPECT_EQ(run(), 0);
    expectNoTimeout();
    // Only the original window, destroyed by the switch; the failed creation left none to destroy
    // at exit.
    EXPECT_EQ(count("DestroyWindow"), 1u);
    EXPECT_EQ(count("UnregisterClassA"), 2u); // the switch's and the failed set-up's own
}

TEST_F(MainLoopTest, DecliningTheWindowAfterRefusedFullScreenEndsWithZero) {
    // Without a 640x480 mode on offer full screen is refused, and the IDNO answer declines to go
    // on in a window, so no second window is created.
    script::setDisplayModes({{1024, 768, 32}});
    script::answerBoxes({IDNO});
    script::at(2, [] { script::keyDown(VK_F8); });
    EXPECT_EQ(run(), 0);
    expectNoTimeout();
    EXPECT_EQ(count("CreateWindowExA"), 1u);
    EXPECT_EQ(script::boxes().size(), 1u);
}

TEST_F(MainLoopTest, FailedStartEndsWithZero) {
    // The set-up fails before the loop draws anything, and the user sees exactly one message box.
    script::failCall("GetDC");
    EXPECT_EQ(run(), 0);
    EXPECT_EQ(count("renderScene"), 0u);
    EXPECT_EQ(script::boxes().size(), 1u);
}

TEST_F(MainLoopTest, KeysWithoutATableEntryAreIgnored) {
    // This code and the next lie outside the key table, so using them as an index would write
    // beyond it; 'A' then shows that ordinary keys are still recorded.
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
    EXPECT_EQ(mainWindowProc(window, WM_SIZE, 0, static_cast<LPARAM>(makeLong(321, 0))), 0);
    EXPECT_EQ(g_sceneWidth, 321);
    // A height of 0 is stored as 1, while the width is taken as given.
    EXPECT_EQ(g_sceneHeight, 1);
    // The low word (activated or not) is not looked at; only the minimised flag counts.
    mainWindowProc(window, WM_ACTIVATE, makeLong(WA_ACTIVE, 1), 0);
    EXPECT_EQ(g_windowActive, 0);
    mainWindowProc(window, WM_ACTIVATE, makeLong(WA_INACTIVE, 0), 0);
    EXPECT_EQ(g_windowActive, 1);
    mainWindowProc(window, WM_KEYDOWN, VK_F8, 0);
    EXPECT_EQ(g_keyDown[VK_F8], 1);
    mainWindowProc(window, WM_KEYUP, VK_F8, 0);
    EXPECT_EQ(g_keyDown[VK_F8], 0);
    // Messages handled above must not reach the default procedure as well; the unhandled one below
    // must.
    EXPECT_TRUE(script::callsTo({"DefWindowProcA"}).empty());
    mainWindowProc(window, 0x0084, 0, 0);
    EXPECT_EQ(script::callsTo({"DefWindowProcA"}),
              (std::vector<std::string>{"DefWindowProcA 0x84"}));
}

} // namespace
