// createAppWindow, destroyAppWindow and resizeScene against the scripted platform: the order of
// what is built and released, and the boxes the user sees.
#include "app/app_window.h"
#include "platform/script/script.h"
#include "scene/frame_state.h"
#include "scene/scene.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Lines = std::vector<std::string>;

// The five teardown rows share this caption, so TeardownFailure carries just a text. The set-up
// rows hold a caption of their own, because the RegisterClassA box is headed differently from the
// rest.
const std::string kTeardownCaption = "Kavrion: OGL Error";

// The fixture starts each test from a reset script and null handles, and tears down what a test
// leaves standing. The handles and g_fullscreen are globals of the program, so without this one
// test's window would reach into the next.
class AppWindowTest : public ::testing::Test {
  protected:
    void SetUp() override {
        script::reset();
        g_hInstance = nullptr;
        g_hWnd = nullptr;
        g_hDC = nullptr;
        g_hRC = nullptr;
        g_fullscreen = 0;
    }
    void TearDown() override {
        // The hook is a global too. Cleared here, it cannot go on writing marks into the logs of
        // later tests, which compare whole call sequences.
        g_startUpMark = nullptr;
        // A failed set-up or a finished teardown leaves both handles null, and then there is
        // nothing to do. Calling destroyAppWindow regardless would attempt another class
        // unregistration and raise a box, as TeardownAfterTeardownReleasesNothingTwice shows.
        if (g_hWnd != nullptr || g_hRC != nullptr) {
            destroyAppWindow();
        }
    }
};

// The operations that build or release something, in the order they ran.
Lines lifecycle() {
    // Calls that leave nothing to give back, such as GetModuleHandleA or AdjustWindowRectEx, are
    // absent from the filter. The lines keep their arguments; operationsOf takes those off. An
    // operation newly acquired or released by the window code has to be added here before the
    // order tests can notice it.
    return script::callsTo({"RegisterClassA", "UnregisterClassA", "ChangeDisplaySettingsA",
                            "ShowCursor", "CreateWindowExA", "DestroyWindow", "GetDC", "ReleaseDC",
                            "ChoosePixelFormat", "SetPixelFormat", "wglCreateContext",
                            "wglMakeCurrent", "wglDeleteContext", "ShowWindow", "initRenderer",
                            "forgetSceneTextures", "MessageBoxA"});
}

Lines operationsOf(const Lines& lines) {
    Lines names;
    for (const std::string& line : lines) {
        // A line without arguments, such as "GetDC", has no space: find gives npos and substr
        // keeps the whole line. "ShowCursor 0" becomes "ShowCursor".
        names.push_back(line.substr(0, line.find(' ')));
    }
    return names;
}

TEST_F(AppWindowTest, WindowedStartBuildsEverythingInOrder) {
    ASSERT_TRUE(createAppWindow(kWindowTitle, 800, 600, 32, false));

    // This is compared with the complete log, not with a filtered one, so an added, dropped or
    // reordered platform call fails the test. In a window neither ChangeDisplaySettingsA nor
    // ShowCursor may appear. CreateWindowExA gets the requested 800x600, and its style is the one
    // given to AdjustWindowRectEx plus 0x6000000.
    const Lines expected = {
        "GetModuleHandleA null",
        "LoadIconA 101",
        "LoadCursorA null 32512",
        "RegisterClassA KavrionWindowClass style=0x23 icon=101",
        "AdjustWindowRectEx 800x600 style=0xcf0000 menu=0 ex=0x40100",
        "CreateWindowExA ex=0x40100 class=KavrionWindowClass title=Kavrion Dynamic CubeEnvMapping"
        " style=0x6cf0000 at=0,0 size=800x600 parent=0 menu=0 module=module param=0",
        "GetDC",
        "ChoosePixelFormat",
        "SetPixelFormat 7",
        "wglCreateContext",
        "wglMakeCurrent dc rc",
        "ShowWindow 5",
        "initRenderer",
    };
    EXPECT_EQ(script::callLog(), expected);
    EXPECT_TRUE(script::boxes().empty());
    EXPECT_EQ(g_sceneWidth, 800);
    EXPECT_EQ(g_sceneHeight, 600);
    EXPECT_EQ(g_fullscreen, 0);
    EXPECT_NE(g_hWnd, nullptr);
    EXPECT_NE(g_hDC, nullptr);
    EXPECT_NE(g_hRC, nullptr);

    const WNDCLASSA& windowClass = script::lastWindowClass();
    EXPECT_NE(windowClass.lpfnWndProc, nullptr);
    // With a null brush Windows does not paint the background itself when the window is erased.
    EXPECT_EQ(windowClass.hbrBackground, nullptr);
    EXPECT_EQ(windowClass.lpszMenuName, nullptr);
    EXPECT_EQ(windowClass.cbClsExtra, 0);
    EXPECT_EQ(windowClass.cbWndExtra, 0);
}

// The benchmark's start-up figure runs from the first mark to the last: from the request for
// the context to the end of initRenderer, which alone runs between the last two.
TEST_F(AppWindowTest, StartUpMarksBoundTheContextAndTheRenderer) {
    // The hook writes into the same log as the platform calls, which is what lets the test compare
    // their order. The array is indexed by the enumerator's value, so the names must stand in the
    // order of StartUpMark, counted from 0.
    g_startUpMark = [](StartUpMark mark) {
        const char* const names[3] = {"contextRequested", "rendererStarting", "rendererReady"};
        script::record(std::string("mark ") + names[static_cast<int>(mark)]);
    };
    ASSERT_TRUE(createAppWindow(kWindowTitle, 800, 600, 32, false));

    const Lines& log = script::callLog();
    const Lines expectedEnd = {
        "SetPixelFormat 7", "mark contextRequested", "wglCreateContext", "wglMakeCurrent dc rc",
        "ShowWindow 5",     "mark rendererStarting", "initRenderer",     "mark rendererReady",
    };
    // The next line steps back eight entries from the end of the log. In a shorter log that would
    // land before its beginning, so the test has to stop here.
    ASSERT_GE(log.size(), expectedEnd.size());
    EXPECT_EQ(Lines(log.end() - static_cast<long>(expectedEnd.size()), log.end()), expectedEnd);
}

// Every field of the descriptor the window asks ChoosePixelFormat for, with what it must hold:
// a double-buffered RGBA format of the asked colour bits on the window, with depth, and nothing
// asked of the rest (0: no stencil, accumulation buffer, auxiliary buffer or shifts).
struct DescriptorField {
    const char* name;
    // One reader per field widens it to unsigned long, so that fields of one, two and four bytes
    // fit in the same table and are compared in one loop.
    unsigned long (*read)(const PIXELFORMATDESCRIPTOR&);
    unsigned long expected;
};
// clang-format off
#define FIELD(name, expected)                                                                      \
    DescriptorField {                                                                              \
        #name, [](const PIXELFORMATDESCRIPTOR& d) { return static_cast<unsigned long>(d.name); },  \
            static_cast<unsigned long>(expected)                                                   \
    }
// clang-format on
const DescriptorField kAskedDescriptor[] = {
    FIELD(nSize, sizeof(PIXELFORMATDESCRIPTOR)),
    FIELD(nVersion, 1),
    FIELD(dwFlags, PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER),
    FIELD(iPixelType, PFD_TYPE_RGBA),
    FIELD(cColorBits, 32), // the bits createAppWindow is given below
    FIELD(cRedBits, 0),
    FIELD(cRedShift, 0),
    FIELD(cGreenBits, 0),
    FIELD(cGreenShift, 0),
    FIELD(cBlueBits, 0),
    FIELD(cBlueShift, 0),
    FIELD(cAlphaBits, 4),
    FIELD(cAlphaShift, 0),
    FIELD(cAccumBits, 0),
    FIELD(cAccumRedBits, 0),
    FIELD(cAccumGreenBits, 0),
    FIELD(cAccumBlueBits, 0),
    FIELD(cAccumAlphaBits, 0),
    FIELD(cDepthBits, 16),
    FIELD(cStencilBits, 0),
    FIELD(cAuxBuffers, 0),
    FIELD(iLayerType, PFD_MAIN_PLANE),
    FIELD(bReserved, 0),
    FIELD(dwLayerMask, 0),
    FIELD(dwVisibleMask, 0),
    FIELD(dwDamageMask, 0),
};
#undef FIELD
// The 26 rows add up to the whole structure: two 2-byte fields, the 4-byte flags, twenty single
// bytes and three 4-byte masks, 4 + 4 + 20 + 12 = 40. There is no padding for a further field to
// hide in, so one would change the size and stop the build.
static_assert(sizeof(PIXELFORMATDESCRIPTOR) == 40, "a field of the descriptor is missing above");

TEST_F(AppWindowTest, PixelFormatDescriptorAsksForDoubleBufferedRgbaWithDepth) {
    ASSERT_TRUE(createAppWindow(kWindowTitle, 800, 600, 32, false));
    const PIXELFORMATDESCRIPTOR& pfd = script::lastPixelFormatDescriptor();
    for (const DescriptorField& field : kAskedDescriptor) {
        EXPECT_EQ(field.read(pfd), field.expected) << field.name;
    }

    // Filled once for the run: a later call with other bits passes the same descriptor on.
    destroyAppWindow();
    // The descriptor outlives the window and the single test, so its colour bits come from the
    // first call in the process. The expected 32 holds because the other calls in these tests pass
    // 32, and this 16-bit one follows a 32-bit one.
    ASSERT_TRUE(createAppWindow(kWindowTitle, 640, 480, 16, false));
    EXPECT_EQ(script::lastPixelFormatDescriptor().cColorBits, 32);
}

struct SetupFailure {
    // This name has three uses: it selects the call to fail, finds that call in the log and
    // becomes the suffix of the test's name. It must therefore be spelt as the log has it and
    // contain nothing a gtest name forbids.
    const char* operation;
    Lines releasedBeforeBox; // what the failed set-up releases before it tells the user
    const char* text;
    const char* caption;
};

class SetupFailureTest : public AppWindowTest,
                         public ::testing::WithParamInterface<SetupFailure> {};

TEST_P(SetupFailureTest, ReleasesWhatExistsThenShowsItsBox) {
    const SetupFailure& row = GetParam();
    // The failure must be arranged before createAppWindow, which runs the whole set-up in one go.
    script::failCall(row.operation);
    EXPECT_FALSE(createAppWindow(kWindowTitle, 800, 600, 32, false));

    Lines afterFailure;
    const Lines all = lifecycle();
    bool failed = false;
    for (const std::string& line : all) {
        // The flag is set after this check, so the failing call is not collected but everything
        // behind it is. In the wglMakeCurrent row the first such line fails, and the second, made
        // by the release, is then collected as a release step.
        if (failed) {
            afterFailure.push_back(line);
        }
        // rfind with position 0 is a prefix test. "RegisterClassA" thus matches its own line with
        // arguments, but not "UnregisterClassA".
        if (line.rfind(row.operation, 0) == 0) {
            failed = true;
        }
    }
    Lines expected = row.releasedBeforeBox;
    expected.push_back("MessageBoxA");
    EXPECT_EQ(operationsOf(afterFailure), expected);
    ASSERT_EQ(script::boxes().size(), 1u);
    EXPECT_EQ(script::boxes()[0].text, row.text);
    EXPECT_EQ(script::boxes()[0].caption, row.caption);
    EXPECT_EQ(script::boxes()[0].type, MB_OK | MB_ICONERROR);
    // The release comes before the box, so no window is left to own it.
    EXPECT_EQ(script::boxes()[0].owner, nullptr);
    // Null handles also tell the fixture's TearDown that the failed set-up has cleaned up after
    // itself.
    EXPECT_EQ(g_hWnd, nullptr);
    EXPECT_EQ(g_hDC, nullptr);
    EXPECT_EQ(g_hRC, nullptr);
    EXPECT_TRUE(script::callsTo({"initRenderer"}).empty());
}

// forgetSceneTextures leads these lists although initRenderer has not run at that point: the
// release calls it whether or not the scene was started.
const Lines kReleaseWindow = {"forgetSceneTextures", "DestroyWindow", "UnregisterClassA"};
const Lines kReleaseDc = {"forgetSceneTextures", "ReleaseDC", "DestroyWindow", "UnregisterClassA"};

// The rows follow the order of the set-up, and the release grows with what exists by then. A
// refused class leaves nothing to release. A failed wglCreateContext leaves no context, so its row
// equals that of the pixel format steps, while a context that could not be made current must still
// be deleted. Texts are compared character by character, so a changed message needs the same
// change here.
INSTANTIATE_TEST_SUITE_P(
    EveryStep, SetupFailureTest,
    ::testing::Values(
        SetupFailure{"RegisterClassA",
                     {},
                     "Fensterklasse konnte nicht registriert werden",
                     "Kavrion: Win Error"},
        SetupFailure{"CreateWindowExA",
                     {"forgetSceneTextures", "UnregisterClassA"},
                     "Fenster konnte nicht erzeugt werden",
                     "Kavrion: Error"},
        SetupFailure{"GetDC", kReleaseWindow, "OpenGL Device Context konnte nicht erzeugt werden",
                     "Kavrion: Error"},
        SetupFailure{"ChoosePixelFormat", kReleaseDc,
                     "Es wurde kein passendes Pixelformat gefunden", "Kavrion: Error"},
        SetupFailure{"SetPixelFormat", kReleaseDc, "Pixelformat konnnte nicht gesetzt werden",
                     "Kavrion: Error"},
        SetupFailure{"wglCreateContext", kReleaseDc,
                     "Es konnte kein OpenGL Rendering Context erzeugt werden", "Kavrion: Error"},
        SetupFailure{"wglMakeCurrent",
                     {"forgetSceneTextures", "wglMakeCurrent", "wglDeleteContext", "ReleaseDC",
                      "DestroyWindow", "UnregisterClassA"},
                     "OpenGl Rendering Context konnte nicht aktiviert werden",
                     "Kavrion: Error"}),
    [](const ::testing::TestParamInfo<SetupFailure>& info) { return info.param.operation; });

struct TeardownFailure {
    const char* operation;
    const char* text;
};

class TeardownFailureTest : public AppWindowTest,
                            public ::testing::WithParamInterface<TeardownFailure> {};

TEST_P(TeardownFailureTest, ReportsTheStepAndGoesOn) {
    ASSERT_TRUE(createAppWindow(kWindowTitle, 800, 600, 32, false));
    // The set-up makes a wglMakeCurrent call of its own, which would otherwise be counted among
    // the teardown steps.
    script::clearLog();
    // Arranged only after the set-up, because a wglMakeCurrent failing earlier would make
    // createAppWindow itself fail.
    script::failCall(GetParam().operation);
    destroyAppWindow();

    // The box comes right after its step; every later step still runs.
    const Lines steps = {"forgetSceneTextures", "wglMakeCurrent", "wglDeleteContext",
                         "ReleaseDC",           "DestroyWindow",  "UnregisterClassA"};
    // For ReleaseDC this gives forgetSceneTextures, wglMakeCurrent, wglDeleteContext, ReleaseDC,
    // MessageBoxA, DestroyWindow, UnregisterClassA.
    Lines expected;
    for (const std::string& step : steps) {
        expected.push_back(step);
        if (step == GetParam().operation) {
            expected.push_back("MessageBoxA");
        }
    }
    EXPECT_EQ(operationsOf(lifecycle()), expected);
    ASSERT_EQ(script::boxes().size(), 1u);
    EXPECT_EQ(script::boxes()[0].text, GetParam().text);
    EXPECT_EQ(script::boxes()[0].caption, kTeardownCaption);
    EXPECT_EQ(script::boxes()[0].type, MB_OK | MB_ICONERROR);
    // A handle is cleared even if its release failed, so a later teardown does not try it again.
    EXPECT_EQ(g_hWnd, nullptr);
    EXPECT_EQ(g_hDC, nullptr);
    EXPECT_EQ(g_hRC, nullptr);
}

// forgetSceneTextures is the one teardown step without a row here.
INSTANTIATE_TEST_SUITE_P(
    EveryStep, TeardownFailureTest,
    ::testing::Values(
        TeardownFailure{"wglMakeCurrent", "DC/RC konnte nicht freigegeben werden"},
        TeardownFailure{"wglDeleteContext", "Rendering Context konnte nicht freigegeben werden"},
        TeardownFailure{"ReleaseDC", "Device Context konnte nicht freigegeben werden"},
        TeardownFailure{"DestroyWindow", "HWND konnte nicht freigegeben werden"},
        TeardownFailure{"UnregisterClassA", "Regsitrierung der Fensterklasse konnte nicht "
                                            "rückgängig gemacht werden"}),
    [](const ::testing::TestParamInfo<TeardownFailure>& info) { return info.param.operation; });

TEST_F(AppWindowTest, TeardownAfterTeardownReleasesNothingTwice) {
    ASSERT_TRUE(createAppWindow(kWindowTitle, 800, 600, 32, false));
    destroyAppWindow();
    script::clearLog();
    // The null handles make the second call skip the context, the device context and the window.
    destroyAppWindow();
    // Only the class unregistration is always attempted, and it now fails.
    EXPECT_EQ(operationsOf(lifecycle()),
              (Lines{"forgetSceneTextures", "UnregisterClassA", "MessageBoxA"}));
}

TEST_F(AppWindowTest, FullScreenChangesModeHidesCursorAndRestoresBoth) {
    ASSERT_TRUE(createAppWindow(kWindowTitle, 640, 480, 32, true));
    EXPECT_EQ(g_fullscreen, 1);
    EXPECT_EQ(script::currentDisplayMode().width, 640);
    // ShowCursor keeps a counter, and the cursor is visible while it is zero or more. One hiding
    // call takes it from 0 to -1, so exactly one showing call must follow at teardown.
    EXPECT_EQ(script::cursorCount(), -1);
    const DEVMODEA& mode = script::lastDisplayModeRecord();
    EXPECT_EQ(mode.dmSize, 148);
    EXPECT_EQ(mode.dmFields, DM_BITSPERPEL | DM_PELSWIDTH | DM_PELSHEIGHT);
    EXPECT_EQ(mode.dmBitsPerPel, 32u);
    EXPECT_EQ(mode.dmPelsWidth, 640u);
    EXPECT_EQ(mode.dmPelsHeight, 480u);
    // dmFields flags just the colour depth, width and height, so the zero frequency is not a
    // request for a refresh rate.
    EXPECT_EQ(mode.dmDisplayFrequency, 0u);
    // The result is in log order, which the indexes below rely on: the mode is changed and the
    // cursor hidden before the window is sized and created.
    const Lines created = script::callsTo(
        {"ChangeDisplaySettingsA", "ShowCursor", "AdjustWindowRectEx", "CreateWindowExA"});
    EXPECT_EQ(created[0], "ChangeDisplaySettingsA 640x480x32 0x4");
    EXPECT_EQ(created[1], "ShowCursor 0");
    EXPECT_EQ(created[2], "AdjustWindowRectEx 640x480 style=0x80000000 menu=0 ex=0x40000");
    EXPECT_NE(created[3].find("ex=0x40000 "), std::string::npos);
    // As in a window, the created style is the adjusted one plus 0x6000000: 0x80000000 becomes
    // 0x86000000. The closing space in the search text makes sure the number ends there.
    EXPECT_NE(created[3].find("style=0x86000000 "), std::string::npos);

    script::clearLog();
    destroyAppWindow();
    // The desktop comes back before anything else is released.
    EXPECT_EQ(operationsOf(lifecycle()), (Lines{"forgetSceneTextures", "ChangeDisplaySettingsA",
                                                "ShowCursor", "wglMakeCurrent", "wglDeleteContext",
                                                "ReleaseDC", "DestroyWindow", "UnregisterClassA"}));
    // Entry 0 is forgetSceneTextures. A null mode with flags 0 asks Windows for the display mode
    // stored in the registry, so no earlier mode has to be remembered.
    EXPECT_EQ(script::callLog()[1], "ChangeDisplaySettingsA null 0x0");
    EXPECT_EQ(script::currentDisplayMode().width, 1024);
    EXPECT_EQ(script::cursorCount(), 0);
    EXPECT_EQ(g_fullscreen, 1); // the teardown leaves the flag to the caller
}

TEST_F(AppWindowTest, RefusedFullScreenAnsweredYesGoesOnInAWindow) {
    // With 1024x768 as the one mode on offer, the request for 640x480 is refused.
    script::setDisplayModes({{1024, 768, 32}});
    script::answerBoxes({IDYES});
    ASSERT_TRUE(createAppWindow(kWindowTitle, 640, 480, 32, true));

    ASSERT_EQ(script::boxes().size(), 1u);
    EXPECT_EQ(script::boxes()[0].text,
              "Vollbild Modus wird nicht unterstützt. Weiter im Fenster ?");
    EXPECT_EQ(script::boxes()[0].caption, "Kavrion: OpenGL");
    EXPECT_EQ(script::boxes()[0].type, MB_YESNO | MB_ICONEXCLAMATION);
    // Clearing the flag is what keeps the later teardown from restoring a display mode and a
    // cursor that were not changed.
    EXPECT_EQ(g_fullscreen, 0);
    EXPECT_EQ(script::cursorCount(), 0);
    EXPECT_TRUE(script::callsTo({"ShowCursor"}).empty());
    EXPECT_NE(script::callsTo({"CreateWindowExA"})[0].find("style=0x6cf0000 at=0,0 size=640x480"),
              std::string::npos);

    script::clearLog();
    destroyAppWindow();
    EXPECT_TRUE(script::callsTo({"ChangeDisplaySettingsA", "ShowCursor"}).empty());
}

TEST_F(AppWindowTest, RefusedFullScreenAnsweredNoEndsWithoutTeardown) {
    script::setDisplayModes({{1024, 768, 32}});
    script::answerBoxes({IDNO});
    EXPECT_FALSE(createAppWindow(kWindowTitle, 640, 480, 32, true));
    // The class is registered before the mode is tried, and the answer No returns without
    // releasing it. That differs from the failures in SetupFailureTest, which release first and
    // then show their box.
    EXPECT_EQ(operationsOf(lifecycle()),
              (Lines{"RegisterClassA", "ChangeDisplaySettingsA", "MessageBoxA"}));
    EXPECT_EQ(script::boxes().size(), 1u);
    EXPECT_EQ(script::currentDisplayMode().width, 1024);
    // The fixture's TearDown does not help here: no window or context was made, so it skips
    // destroyAppWindow.
    UnregisterClassA("KavrionWindowClass", g_hInstance); // what the test itself left behind
}

struct SizeCase {
    int width;
    int height;
    int storedWidth;
    int storedHeight;
};

class ResizeSceneTest : public AppWindowTest, public ::testing::WithParamInterface<SizeCase> {};

TEST_P(ResizeSceneTest, StoresTheSizeWithAHeightOfAtLeastOne) {
    // Called without a window or a context, so resizeScene has to work before either exists.
    resizeScene(GetParam().width, GetParam().height);
    EXPECT_EQ(g_sceneWidth, GetParam().storedWidth);
    EXPECT_EQ(g_sceneHeight, GetParam().storedHeight);
}

// Just the height has a lower bound: 640 by 0 is stored as 640 by 1, and 0 by 0 as 0 by 1, while a
// width of 0 stays 0 and leaves a height of 300 alone.
INSTANTIATE_TEST_SUITE_P(Sizes, ResizeSceneTest,
                         ::testing::Values(SizeCase{640, 480, 640, 480}, SizeCase{640, 0, 640, 1},
                                           SizeCase{0, 0, 0, 1}, SizeCase{0, 300, 0, 300}));

TEST_F(AppWindowTest, SizeNotificationsDuringCreationDoNotOutliveIt) {
    // The twin sends WM_SIZE from CreateWindowExA, before any context exists; the requested
    // size is what the scene has once createAppWindow returns.
    ASSERT_TRUE(createAppWindow(kWindowTitle, 640, 480, 32, false));
    EXPECT_EQ(g_sceneWidth, 640);
    EXPECT_EQ(g_sceneHeight, 480);
}

} // namespace
