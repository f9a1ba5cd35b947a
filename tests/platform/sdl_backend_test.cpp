// The SDL backend of the platform services on a real X server (Xvfb): what the app relies on
// from the clock, display modes, windows, messages and contexts. Message boxes are left to the
// end-to-end tests, which can answer them.
#include "platform/gl.h"
#include "platform/leak_check.h"
#include "platform/platform.h"
#include "platform/sdl/sdl_internal.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>
// After Google Test, whose names Xlib's macros (None, Bool) would take.
#include <SDL2/SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/keysym.h>

#include <csignal>
#include <ctime>
#include <string>
#include <vector>

namespace {

// A global because a window procedure gets no pointer to the test. It fills while calls such as
// CreateWindowExA and ShowWindow run; messages that a test takes with PeekMessageA are not
// dispatched, so they show up in drain() and not here.
std::vector<MSG> g_sent; // messages that reached the window procedure

// Answers 0 to everything and destroys nothing, so a WM_CLOSE leaves the window alive and the test
// decides when it goes.
LRESULT recordingProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    g_sent.push_back(MSG{window, message, wParam, lParam});
    return 0;
}

const char* const kClass = "PlatformTestClass";

// Registers the class for each test and leaves the window to the test, since some need none. A
// test feeds SDL's event queue through push() and reads the resulting messages back through
// drain(), while messages sent directly are found in g_sent.
class PlatformSdlTest : public ::testing::Test {
  protected:
    void SetUp() override {
        g_sent.clear();
        WNDCLASSA windowClass{};
        windowClass.lpfnWndProc = recordingProc;
        windowClass.hInstance = GetModuleHandleA(nullptr);
        windowClass.hIcon = LoadIconA(windowClass.hInstance, MAKEINTRESOURCEA(101));
        windowClass.lpszClassName = kClass;
        ASSERT_NE(RegisterClassA(&windowClass), 0) << "needs a display: run under xvfb-run";
    }
    void TearDown() override {
        // The window has to go before its class, which cannot be unregistered while a window of it
        // lives. A test that destroys the window itself sets window_ to null so that it is not
        // destroyed twice.
        if (window_ != nullptr) {
            DestroyWindow(window_);
        }
        EXPECT_TRUE(UnregisterClassA(kClass, GetModuleHandleA(nullptr)));
    }

    // Keeps the handle in window_ before the caller can check it, so TearDown destroys the window
    // even when a later assertion ends the test. There is room for one window: a second call
    // without destroying the first would lose its handle.
    HWND open(int width, int height, DWORD style = WS_OVERLAPPEDWINDOW) {
        window_ = CreateWindowExA(0, kClass, "platform test", style, 0, 0, width, height, nullptr,
                                  nullptr, GetModuleHandleA(nullptr), nullptr);
        return window_;
    }

    // Every message the queue holds now.
    static std::vector<MSG> drain() {
        std::vector<MSG> messages;
        MSG message;
        while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
            messages.push_back(message);
            // Stops at the quit message, so whatever a look gives after it is left for the test to
            // check.
            if (message.message == WM_QUIT) {
                break;
            }
        }
        return messages;
    }

    // The assertion is fatal only to this helper: on failure the test goes on after the call. SDL
    // copies the event, so the by-value parameter may die on return.
    static void push(SDL_Event event) { ASSERT_EQ(SDL_PushEvent(&event), 1); }

    // Needs an open window, whose SDL id the event carries. The default `repeat` of 0 is a fresh
    // press; 1 marks an auto-repeat.
    SDL_Event keyEvent(Uint32 type, SDL_Keycode sym, SDL_Scancode code, Uint8 repeat = 0) const {
        SDL_Event event{};
        event.type = type;
        event.key.windowID = sdlId();
        event.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
        event.key.repeat = repeat;
        event.key.keysym.sym = sym;
        event.key.keysym.scancode = code;
        return event;
    }

    // Only reports the change: a pushed SDL_WINDOWEVENT_MINIMIZED does not minimise the real
    // window.
    SDL_Event windowEvent(Uint8 what) const {
        SDL_Event event{};
        event.type = SDL_WINDOWEVENT;
        event.window.windowID = sdlId();
        event.window.event = what;
        return event;
    }

    Uint32 sdlId() const { return SDL_GetWindowID(sdlWindowOf(window_)); }

    HWND window_ = nullptr;
};

// CLOCK_BOOTTIME also counts time spent suspended. The mask keeps the low 32 bits, as a DWORD
// count wraps after about 49.7 days.
TEST(PlatformClockTest, TickCountIsMillisecondsSinceSystemStart) {
    timespec boot{};
    clock_gettime(CLOCK_BOOTTIME, &boot);
    const unsigned long long expected =
        (boot.tv_sec * 1000ull + boot.tv_nsec / 1000000) & 0xFFFFFFFFull;
    const DWORD first = GetTickCount();
    // Unsigned subtraction holds across the wrap: from 0xFFFFFFFE to 3 gives 5. A count that ran
    // backwards by 1 would give 0xFFFFFFFF and fail, so one upper bound checks both directions.
    EXPECT_LE(static_cast<DWORD>(first - static_cast<DWORD>(expected)), 50u);
    const DWORD later = GetTickCount();
    EXPECT_LE(static_cast<DWORD>(later - first), 50u) << "read afresh, never going back";
}

TEST_F(PlatformSdlTest, DisplayModeChangesOnlyToAnOfferedModeAt32Bits) {
    SDL_DisplayMode desktop;
    ASSERT_EQ(SDL_GetDesktopDisplayMode(0, &desktop), 0);

    struct Request {
        int width;
        int height;
        int bits;
        LONG result;
    };
    // Each refused row differs from the desktop mode in a known way: the second only in depth, the
    // third only by one pixel of width, the last in its whole size.
    const Request requests[] = {
        {desktop.w, desktop.h, 32, DISP_CHANGE_SUCCESSFUL}, // Xvfb's 24-bit depth, 32-bit pixels
        {desktop.w, desktop.h, 16, DISP_CHANGE_BADMODE},
        {desktop.w - 1, desktop.h, 32, DISP_CHANGE_BADMODE}, // never a near miss
        {123, 45, 32, DISP_CHANGE_BADMODE},
    };
    for (const Request& request : requests) {
        DEVMODEA mode{};
        mode.dmSize = sizeof mode;
        mode.dmFields = DM_BITSPERPEL | DM_PELSWIDTH | DM_PELSHEIGHT;
        mode.dmPelsWidth = static_cast<DWORD>(request.width);
        mode.dmPelsHeight = static_cast<DWORD>(request.height);
        mode.dmBitsPerPel = static_cast<DWORD>(request.bits);
        EXPECT_EQ(ChangeDisplaySettingsA(&mode, CDS_FULLSCREEN), request.result)
            << request.width << "x" << request.height << "x" << request.bits;
        // Goes back to the desktop mode after each request, so that no row starts from the mode of
        // the one before. It has to succeed after a refused request too, when there is nothing to
        // undo.
        EXPECT_EQ(ChangeDisplaySettingsA(nullptr, 0), DISP_CHANGE_SUCCESSFUL);
    }
}

TEST_F(PlatformSdlTest, WindowHasTheAskedClientSizeAndSendsItsSize) {
    ASSERT_NE(open(320, 200), nullptr);
    ASSERT_EQ(g_sent.size(), 1u) << "WM_SIZE during creation";
    EXPECT_EQ(g_sent[0].message, WM_SIZE);
    // The size is packed as width in the low word and height in the high word: 320 x 200 is 200 *
    // 65536 + 320 = 13107520.
    EXPECT_EQ(LOWORD(g_sent[0].lParam), 320);
    EXPECT_EQ(HIWORD(g_sent[0].lParam), 200);

    // Forgets the WM_SIZE of creation, so that the two messages counted next come from ShowWindow
    // alone.
    g_sent.clear();
    EXPECT_TRUE(ShowWindow(window_, SW_SHOW));
    ASSERT_EQ(g_sent.size(), 2u);
    EXPECT_EQ(g_sent[0].message, WM_ACTIVATE);
    EXPECT_EQ(HIWORD(g_sent[0].wParam), 0) << "shown, not minimised";
    EXPECT_EQ(g_sent[1].message, WM_SIZE);
    EXPECT_EQ(g_sent[1].wParam, SIZE_RESTORED);
    EXPECT_EQ(LOWORD(g_sent[1].lParam), 320);
    EXPECT_EQ(HIWORD(g_sent[1].lParam), 200);

    int width = 0, height = 0;
    // Asks SDL itself, as the messages could carry the right size while the real window had
    // another.
    SDL_GetWindowSize(SDL_GetWindowFromID(sdlId()), &width, &height);
    EXPECT_EQ(width, 320);
    EXPECT_EQ(height, 200);
}

TEST_F(PlatformSdlTest, AClassWithALiveWindowCannotBeUnregistered) {
    ASSERT_NE(open(64, 64), nullptr);
    // The refusal must leave the class registered, as TearDown still expects to unregister it once
    // the window is gone.
    EXPECT_FALSE(UnregisterClassA(kClass, GetModuleHandleA(nullptr)));
}

TEST_F(PlatformSdlTest, KeysArriveAsVirtualKeyCodesAndUnknownKeysAreDropped) {
    ASSERT_NE(open(64, 64), nullptr);
    // Opening a window on a real X server can queue events of its own; they are emptied out here
    // so that the counts below cover only what the test pushes.
    drain();
    push(keyEvent(SDL_KEYDOWN, SDLK_ESCAPE, SDL_SCANCODE_ESCAPE));
    push(keyEvent(SDL_KEYDOWN, SDLK_F8, SDL_SCANCODE_F8));
    push(keyEvent(SDL_KEYDOWN, SDLK_F8, SDL_SCANCODE_F8, 1)); // auto-repeat
    push(keyEvent(SDL_KEYUP, SDLK_F8, SDL_SCANCODE_F8));
    // SDL names letter keys by their lower-case character, virtual-key codes by the capital: 'q'
    // (0x71) has to arrive as 'Q' (0x51). Digits are the same in both.
    push(keyEvent(SDL_KEYDOWN, SDLK_q, SDL_SCANCODE_Q));
    push(keyEvent(SDL_KEYDOWN, SDLK_7, SDL_SCANCODE_7));
    push(keyEvent(SDL_KEYDOWN, SDLK_LEFT, SDL_SCANCODE_LEFT));
    push(keyEvent(SDL_KEYDOWN, SDLK_APPLICATION, SDL_SCANCODE_APPLICATION)); // no code: dropped

    const std::vector<MSG> messages = drain();
    const std::vector<std::pair<UINT, WPARAM>> expected = {
        {WM_KEYDOWN, VK_ESCAPE}, {WM_KEYDOWN, VK_F8}, {WM_KEYDOWN, VK_F8},   {WM_KEYUP, VK_F8},
        {WM_KEYDOWN, 'Q'},       {WM_KEYDOWN, '7'},   {WM_KEYDOWN, VK_LEFT},
    };
    // Eight events go in and seven messages come out. The assertion is fatal because the loop and
    // the look at messages[2] index by this size.
    ASSERT_EQ(messages.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(messages[i].message, expected[i].first) << i;
        EXPECT_EQ(messages[i].wParam, expected[i].second) << i;
        EXPECT_EQ(messages[i].hwnd, window_);
    }
    // Bit 30 of lParam tells that the key was already down; messages[2] is the F8 press pushed
    // with repeat 1.
    EXPECT_NE(messages[2].lParam & (LPARAM(1) << 30), 0) << "repeat flag";
}

TEST_F(PlatformSdlTest, WindowEventsBecomeSizeActivateAndCloseMessages) {
    ASSERT_NE(open(100, 80), nullptr);
    drain();
    push(windowEvent(SDL_WINDOWEVENT_MINIMIZED));
    push(windowEvent(SDL_WINDOWEVENT_CLOSE));
    const std::vector<MSG> messages = drain();
    // Two events make three messages: minimising gives both WM_SIZE and WM_ACTIVATE, in that
    // order, and closing gives one.
    ASSERT_EQ(messages.size(), 3u);
    EXPECT_EQ(messages[0].message, WM_SIZE);
    EXPECT_EQ(messages[0].wParam, SIZE_MINIMIZED);
    EXPECT_EQ(messages[0].lParam, 0) << "a minimised window is 0 x 0";
    EXPECT_EQ(messages[1].message, WM_ACTIVATE);
    EXPECT_EQ(HIWORD(messages[1].wParam), 1) << "the minimised flag";
    EXPECT_EQ(messages[2].message, WM_CLOSE);
}

TEST_F(PlatformSdlTest, TerminationSignalClosesTheWindowLikeTheUser) {
    // Without this the program would ignore kill and Ctrl-C and keep a full-screen mode.
    ASSERT_NE(open(64, 64), nullptr);
    drain();
    // The signal is raised on this thread, and raise returns only after a handler has run, so the
    // request is already there when drain() looks.
    std::raise(SIGTERM);
    const std::vector<MSG> messages = drain();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].message, WM_CLOSE);
    EXPECT_EQ(messages[0].hwnd, window_);
}

// Closing the terminal the program runs in: the same close, so that a full-screen display gets
// its desktop mode back.
TEST_F(PlatformSdlTest, HangUpClosesTheWindowLikeTermination) {
    struct sigaction inherited {};
    // With a null new action sigaction only reads the present one. If hang-ups are ignored,
    // raising one does nothing and no WM_CLOSE could be expected.
    ASSERT_EQ(sigaction(SIGHUP, nullptr, &inherited), 0);
    if (inherited.sa_handler == SIG_IGN) {
        GTEST_SKIP() << "started with hang-ups ignored (nohup), which the backend keeps";
    }
    ASSERT_NE(open(64, 64), nullptr);
    drain();
    std::raise(SIGHUP);
    const std::vector<MSG> messages = drain();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].message, WM_CLOSE);
    EXPECT_EQ(messages[0].hwnd, window_);
    EXPECT_TRUE(drain().empty()) << "one hang-up, one close";
}

TEST_F(PlatformSdlTest, QuitComesAfterTheWaitingMessagesWithItsCode) {
    ASSERT_NE(open(64, 64), nullptr);
    drain();
    // The quit is posted first on purpose: the close pushed after it must still overtake it, even
    // though it is only an SDL event at this point.
    PostQuitMessage(3);
    push(windowEvent(SDL_WINDOWEVENT_CLOSE));
    const std::vector<MSG> messages = drain();
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[0].message, WM_CLOSE);
    EXPECT_EQ(messages[1].message, WM_QUIT);
    EXPECT_EQ(messages[1].wParam, 3u);
    MSG none;
    EXPECT_FALSE(PeekMessageA(&none, nullptr, 0, 0, PM_REMOVE)) << "the quit is taken once";
}

// A message still waiting for a window that has gone is dropped, also by a look that removes
// nothing: the look must not come back with it, nor stop at it for ever.
TEST_F(PlatformSdlTest, MessagesOfAGoneWindowAreDroppedByAnyLook) {
    ASSERT_NE(open(64, 64), nullptr);
    drain();
    push(windowEvent(SDL_WINDOWEVENT_CLOSE));
    MSG waiting;
    // A flag of 0 looks without removing, so the WM_CLOSE is known to be waiting, with this
    // window's handle, when the window is destroyed.
    ASSERT_TRUE(PeekMessageA(&waiting, nullptr, 0, 0, 0));
    EXPECT_EQ(waiting.message, WM_CLOSE);
    ASSERT_TRUE(DestroyWindow(window_));
    window_ = nullptr;
    MSG none;
    // The look that removes nothing comes first; a removing one before it could clear the message
    // away and hide a failure.
    EXPECT_FALSE(PeekMessageA(&none, nullptr, 0, 0, 0));
    EXPECT_FALSE(PeekMessageA(&none, nullptr, 0, 0, PM_REMOVE));
}

// Where a tap of F8 waits as its window is destroyed: read from SDL into the queue but not yet
// by the program, in SDL's queue, or sent by the X server and not yet read by SDL.
enum class Unread { inTheQueue, withSdl, withX };

struct UnreadCase {
    const char* name;
    Unread where;
};

// An X event from a connection of the test's own, as another client may send one: the server
// puts it in the window's connection before the test goes on.
void sendXKey(SDL_Window* window, int type) {
    SDL_SysWMinfo system;
    SDL_VERSION(&system.version);
    ASSERT_EQ(SDL_GetWindowWMInfo(window, &system), SDL_TRUE);
    ASSERT_EQ(system.subsystem, SDL_SYSWM_X11);
    Display* display = XOpenDisplay(nullptr);
    ASSERT_NE(display, nullptr);
    XEvent event{};
    event.xkey.type = type;
    event.xkey.display = display;
    event.xkey.window = system.info.x11.window;
    event.xkey.root = DefaultRootWindow(display);
    event.xkey.same_screen = True;
    event.xkey.keycode = XKeysymToKeycode(display, XK_F8);
    const long mask = type == KeyPress ? KeyPressMask : KeyReleaseMask;
    EXPECT_NE(XSendEvent(display, system.info.x11.window, False, mask, &event), 0);
    XSync(display, False);
    XCloseDisplay(display);
}

// Keyboard input is nobody's until it is read, as on Win32: a tap still unread when its window
// is destroyed reaches the window shown next, wherever it waited.
TEST_F(PlatformSdlTest, UnreadKeysOfADestroyedWindowReachTheNextWindowShown) {
    const UnreadCase cases[] = {
        {"in the queue", Unread::inTheQueue},
        {"in SDL's queue", Unread::withSdl},
        {"with the X server", Unread::withX},
    };
    for (const UnreadCase& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NE(open(64, 64), nullptr);
        ASSERT_TRUE(ShowWindow(window_, SW_SHOW));
        drain();
        if (c.where == Unread::withX) {
            sendXKey(sdlWindowOf(window_), KeyPress);
            sendXKey(sdlWindowOf(window_), KeyRelease);
        } else {
            push(keyEvent(SDL_KEYDOWN, SDLK_F8, SDL_SCANCODE_F8));
            push(keyEvent(SDL_KEYUP, SDLK_F8, SDL_SCANCODE_F8));
        }
        if (c.where == Unread::inTheQueue) {
            ASSERT_TRUE(WaitMessage()); // SDL's events into the queue, none of them read
        }
        ASSERT_TRUE(DestroyWindow(window_));
        window_ = nullptr;
        ASSERT_NE(open(64, 64), nullptr);
        ASSERT_TRUE(ShowWindow(window_, SW_SHOW));
        std::vector<std::pair<UINT, WPARAM>> keys;
        for (const MSG& message : drain()) {
            if (message.message == WM_KEYDOWN || message.message == WM_KEYUP) {
                EXPECT_EQ(message.hwnd, window_);
                keys.emplace_back(message.message, message.wParam);
            }
        }
        const std::vector<std::pair<UINT, WPARAM>> tap = {{WM_KEYDOWN, VK_F8}, {WM_KEYUP, VK_F8}};
        EXPECT_EQ(keys, tap);
        ASSERT_TRUE(DestroyWindow(window_));
        window_ = nullptr;
    }
}

TEST_F(PlatformSdlTest, ContextBecomesCurrentOnlyThroughMakeCurrent) {
    ASSERT_NE(open(64, 64), nullptr);
    HDC dc = GetDC(window_);
    ASSERT_NE(dc, nullptr);
    EXPECT_EQ(GetDC(window_), dc) << "the window's own device context";

    PIXELFORMATDESCRIPTOR descriptor{};
    descriptor.nSize = sizeof descriptor;
    descriptor.nVersion = 1;
    descriptor.dwFlags = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER;
    descriptor.iPixelType = PFD_TYPE_RGBA;
    descriptor.cColorBits = 32;
    descriptor.cAlphaBits = 4;
    descriptor.cDepthBits = 16;
    // The steps depend on each other: choose a format, set it, create the context, make it
    // current. Here creation is tried too early and must fail without spoiling the later attempt.
    EXPECT_EQ(wglCreateContext(dc), nullptr) << "no pixel format yet";
    const int format = ChoosePixelFormat(dc, &descriptor);
    ASSERT_NE(format, 0);
    ASSERT_TRUE(SetPixelFormat(dc, format, &descriptor));
    EXPECT_FALSE(SetPixelFormat(dc, format, &descriptor)) << "set once per window";

    HGLRC context = wglCreateContext(dc);
    ASSERT_NE(context, nullptr);
    // SDL makes a new context current by itself, while wglCreateContext must not, so the program
    // would see the difference here.
    EXPECT_EQ(wglGetCurrentContext(), nullptr);
    ASSERT_TRUE(wglMakeCurrent(dc, context));
    EXPECT_EQ(wglGetCurrentContext(), context);

    GLint depthBits = 0, alphaBits = 0;
    GLboolean doubleBuffered = GL_FALSE;
    glGetIntegerv(GL_DEPTH_BITS, &depthBits);
    glGetIntegerv(GL_ALPHA_BITS, &alphaBits);
    glGetBooleanv(GL_DOUBLEBUFFER, &doubleBuffered);
    // The descriptor's sizes are minimums, so a visual with 24 depth bits passes for the 16 asked.
    // The queries need the current context made above.
    EXPECT_GE(depthBits, 16);
    EXPECT_GE(alphaBits, 4);
    EXPECT_EQ(doubleBuffered, GL_TRUE);
    EXPECT_TRUE(SwapBuffers(dc));

    // Released before it is deleted, and the device context given back last, in the reverse of the
    // order they were obtained.
    EXPECT_TRUE(wglMakeCurrent(nullptr, nullptr));
    EXPECT_EQ(wglGetCurrentContext(), nullptr);
    EXPECT_TRUE(wglDeleteContext(context));
    EXPECT_EQ(ReleaseDC(window_, dc), 1);
}

// Where no visual fits what the program asks for (here an accumulation buffer that no visual has,
// beside the attributes the backend sets itself), the window is still made, as on Win32, and
// the pixel-format step is the one that fails.
TEST_F(PlatformSdlTest, AWindowThatNoVisualFitsIsMadeButHasNoPixelFormat) {
    ASSERT_EQ(SDL_GL_SetAttribute(SDL_GL_ACCUM_RED_SIZE, 64), 0);
    open(64, 64);
    // SDL's GL attributes hold for the whole process and count when a window is made. The reset
    // stands before the first assertion, so that a failure cannot leave the impossible request to
    // later tests.
    SDL_GL_SetAttribute(SDL_GL_ACCUM_RED_SIZE, 0);
    ASSERT_NE(window_, nullptr);
    ASSERT_EQ(g_sent.size(), 1u) << "WM_SIZE during creation";
    HDC dc = GetDC(window_);
    ASSERT_NE(dc, nullptr);

    PIXELFORMATDESCRIPTOR descriptor{};
    descriptor.nSize = sizeof descriptor;
    descriptor.nVersion = 1;
    descriptor.dwFlags = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER;
    descriptor.iPixelType = PFD_TYPE_RGBA;
    descriptor.cColorBits = 32;
    EXPECT_EQ(ChoosePixelFormat(dc, &descriptor), 0);
    // Format 1 is passed without having been chosen: setting must fail by itself, not only because
    // ChoosePixelFormat gave 0.
    EXPECT_FALSE(SetPixelFormat(dc, 1, &descriptor));
    EXPECT_EQ(wglCreateContext(dc), nullptr);
    EXPECT_EQ(ReleaseDC(window_, dc), 1);
    EXPECT_TRUE(DestroyWindow(window_));
    window_ = nullptr;

    // The next window, asked for as the program asks, has its OpenGL visual again.
    ASSERT_NE(open(64, 64), nullptr);
    EXPECT_NE(ChoosePixelFormat(GetDC(window_), &descriptor), 0);
}

} // namespace

// A main of its own, so that the leak check runs after the last test and before the exit handlers.
// The tests' result is kept first and returned after it.
int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    const int result = RUN_ALL_TESTS();
    checkLeaksWhileLibrariesAreLoaded();
    return result;
}
