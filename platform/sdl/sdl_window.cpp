// Windows, messages, display modes and OpenGL contexts on SDL2.
//
// SDL fixes a window's X visual when the window is created, so the GL attributes that the
// program's pixel format descriptor asks for are set before every window is made, and the
// pixel-format calls then only check the request and bind it to the device context. Where the
// server has no OpenGL (no GLX) or no visual that fits, the window is made without GL, as the
// original platform still makes it there, and the pixel-format step is the one that fails. A
// display mode accepted by ChangeDisplaySettingsA takes effect when the next full-screen
// (WS_POPUP) window appears, and the desktop mode comes back on the restore call or when SDL
// shuts down at process exit.
#include "platform/platform.h"
#include "platform/sdl/sdl_internal.h"

#include <SDL2/SDL.h>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

struct PlatformModule {
    int unused;
};
struct PlatformIcon {
    const IconResource* resource;
};
struct PlatformCursor {
    int unused; // the one cursor there is: the stock arrow
};
struct PlatformDeviceContext {
    PlatformWindow* window;
    int pixelFormat; // 0 until SetPixelFormat
};
struct PlatformWindow {
    SDL_Window* sdl;
    Uint32 sdlId;
    WNDPROC proc;
    bool fullscreen;
    bool glVisual;            // made with an OpenGL visual for the program's attributes
    PlatformDeviceContext dc; // CS_OWNDC: one private device context for the window's life
};
struct PlatformRenderContext {
    SDL_GLContext gl;
};

namespace {

PlatformModule g_module;
PlatformCursor g_arrowCursor{0};
PlatformIcon g_icons[4];

struct RegisteredClass {
    std::string name;
    WNDCLASSA windowClass;
};
std::vector<RegisteredClass> g_classes;
std::vector<PlatformWindow*> g_windows;

bool g_videoReady = false;
bool g_fullscreenModeSet = false;
SDL_DisplayMode g_fullscreenMode;
int g_cursorCount = 0;
HGLRC g_currentContext = nullptr;
PlatformWindow* g_currentWindow = nullptr;

// The thread's message queue: a fixed ring, so polling never allocates.
constexpr int kQueueSize = 256;
MSG g_queue[kQueueSize];
int g_queueHead = 0;
int g_queueCount = 0;
bool g_quitPosted = false;
int g_quitCode = 0;

// Set by the hang-up handler and nothing else; the next look at the queue acts on it. SDL's
// own wait for events does not come back for a signal SDL does not know, so a wait for messages
// must look at this flag between bounded waits.
volatile std::sig_atomic_t g_hangUpPending = 0;

void noteHangUp(int) {
    g_hangUpPending = 1;
}

// Closing the terminal the demo was started from sends SIGHUP, whose default ends the process
// at once: no teardown, and a full-screen display would keep its mode. SDL catches SIGINT and
// SIGTERM only; SIGHUP gets the same treatment here. A hang-up that is already ignored (nohup)
// stays ignored, as SDL leaves its own signals alone when they are not at their default.
void catchHangUp() {
    struct sigaction current {};
    if (sigaction(SIGHUP, nullptr, &current) != 0 || current.sa_handler != SIG_DFL) {
        return;
    }
    struct sigaction action {};
    action.sa_handler = noteHangUp;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGHUP, &action, nullptr);
}

// Without a display SDL falls back on a driver that draws nowhere, and the demo would run on
// unseen, with no key to end it; it counts as no video at all unless the user asked for it.
bool showsWindows() {
    const char* driver = SDL_GetCurrentVideoDriver();
    const bool nowhere = driver == nullptr || std::strcmp(driver, "offscreen") == 0 ||
                         std::strcmp(driver, "dummy") == 0;
    return !nowhere || std::getenv("SDL_VIDEODRIVER") != nullptr;
}

bool ensureVideo() {
    if (g_videoReady) {
        return true;
    }
    // A full-screen window that loses the focus stays up, as the demo expects.
    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
    // Closing the window is the window's own WM_CLOSE; SDL's quit event then only stands for an
    // interrupt or termination signal.
    SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        return false;
    }
    if (!showsWindows()) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return false;
    }
    // SDL_Quit gives the desktop its mode back if the process ends in full screen.
    std::atexit(SDL_Quit);
    catchHangUp();
    g_videoReady = true;
    return true;
}

void postMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (g_queueCount == kQueueSize) {
        return; // nobody is reading: drop input rather than grow
    }
    g_queue[(g_queueHead + g_queueCount) % kQueueSize] = MSG{window, message, wParam, lParam};
    ++g_queueCount;
}

bool isLiveWindow(HWND window) {
    for (PlatformWindow* live : g_windows) {
        if (live == window) {
            return true;
        }
    }
    return false;
}

HWND windowForSdlId(Uint32 id) {
    for (PlatformWindow* live : g_windows) {
        if (live->sdlId == id) {
            return live;
        }
    }
    return nullptr;
}

const RegisteredClass* findClass(const char* name) {
    for (const RegisteredClass& entry : g_classes) {
        if (entry.name == name) {
            return &entry;
        }
    }
    return nullptr;
}

// "Sent" messages reach the window procedure at once, as on the original platform.
void sendMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (window != nullptr && window->proc != nullptr) {
        window->proc(window, message, wParam, lParam);
    }
}

LPARAM clientSizeParam(HWND window) {
    int width = 0;
    int height = 0;
    SDL_GetWindowSize(window->sdl, &width, &height);
    return MAKELPARAM(static_cast<WORD>(width), static_cast<WORD>(height));
}

bool isMinimised(HWND window) {
    return (SDL_GetWindowFlags(window->sdl) & SDL_WINDOW_MINIMIZED) != 0;
}

WPARAM activateParam(WORD state, HWND window) {
    return MAKEWPARAM(state, isMinimised(window) ? 1 : 0);
}

// Virtual-key codes: letters and digits by their key symbol (as the keyboard layout names
// them), the rest by position. 0 means the key has no code and is dropped.
WPARAM virtualKeyFor(const SDL_Keysym& key) {
    if (key.sym >= SDLK_a && key.sym <= SDLK_z) {
        return 'A' + (key.sym - SDLK_a);
    }
    if (key.sym >= SDLK_0 && key.sym <= SDLK_9) {
        return '0' + (key.sym - SDLK_0);
    }
    const SDL_Scancode code = key.scancode;
    if (code >= SDL_SCANCODE_F1 && code <= SDL_SCANCODE_F12) {
        return VK_F1 + (code - SDL_SCANCODE_F1);
    }
    if (code >= SDL_SCANCODE_KP_1 && code <= SDL_SCANCODE_KP_9) {
        return VK_NUMPAD0 + 1 + (code - SDL_SCANCODE_KP_1);
    }
    switch (code) {
    case SDL_SCANCODE_ESCAPE:
        return VK_ESCAPE;
    case SDL_SCANCODE_RETURN:
        return VK_RETURN;
    case SDL_SCANCODE_KP_ENTER:
        return VK_RETURN;
    case SDL_SCANCODE_SPACE:
        return VK_SPACE;
    case SDL_SCANCODE_TAB:
        return VK_TAB;
    case SDL_SCANCODE_BACKSPACE:
        return VK_BACK;
    case SDL_SCANCODE_PAUSE:
        return VK_PAUSE;
    case SDL_SCANCODE_CAPSLOCK:
        return VK_CAPITAL;
    case SDL_SCANCODE_LSHIFT:
        return VK_SHIFT;
    case SDL_SCANCODE_RSHIFT:
        return VK_SHIFT;
    case SDL_SCANCODE_LCTRL:
        return VK_CONTROL;
    case SDL_SCANCODE_RCTRL:
        return VK_CONTROL;
    case SDL_SCANCODE_LALT:
        return VK_MENU;
    case SDL_SCANCODE_RALT:
        return VK_MENU;
    case SDL_SCANCODE_PAGEUP:
        return VK_PRIOR;
    case SDL_SCANCODE_PAGEDOWN:
        return VK_NEXT;
    case SDL_SCANCODE_END:
        return VK_END;
    case SDL_SCANCODE_HOME:
        return VK_HOME;
    case SDL_SCANCODE_LEFT:
        return VK_LEFT;
    case SDL_SCANCODE_UP:
        return VK_UP;
    case SDL_SCANCODE_RIGHT:
        return VK_RIGHT;
    case SDL_SCANCODE_DOWN:
        return VK_DOWN;
    case SDL_SCANCODE_INSERT:
        return VK_INSERT;
    case SDL_SCANCODE_DELETE:
        return VK_DELETE;
    case SDL_SCANCODE_KP_0:
        return VK_NUMPAD0;
    case SDL_SCANCODE_KP_MULTIPLY:
        return VK_MULTIPLY;
    case SDL_SCANCODE_KP_PLUS:
        return VK_ADD;
    case SDL_SCANCODE_KP_MINUS:
        return VK_SUBTRACT;
    case SDL_SCANCODE_KP_PERIOD:
        return VK_DECIMAL;
    case SDL_SCANCODE_KP_DIVIDE:
        return VK_DIVIDE;
    default:
        return 0;
    }
}

// For a moment after a display-mode change SDL holds the new window's focus back and names no
// window in key events. SDL only hears keys sent to its own windows, and there is one at a
// time, so such a key is that window's: dropping it would lose a key that stays held down.
HWND keyWindowFor(Uint32 sdlId) {
    const HWND window = windowForSdlId(sdlId);
    if (window == nullptr && sdlId == 0 && g_windows.size() == 1) {
        return g_windows.front();
    }
    return window;
}

void translateKey(const SDL_KeyboardEvent& key) {
    const HWND window = keyWindowFor(key.windowID);
    const WPARAM virtualKey = virtualKeyFor(key.keysym);
    if (window == nullptr || virtualKey == 0) {
        return;
    }
    const bool down = key.type == SDL_KEYDOWN;
    // Bit 30 of lParam: the key was already down (auto-repeat); bit 31: it is being released.
    LPARAM flags = 1;
    if (key.repeat != 0 || !down) {
        flags |= LPARAM(1) << 30;
    }
    if (!down) {
        flags |= LPARAM(1) << 31;
    }
    postMessage(window, down ? WM_KEYDOWN : WM_KEYUP, virtualKey, flags);
}

void translateWindowEvent(const SDL_WindowEvent& event) {
    const HWND window = windowForSdlId(event.windowID);
    if (window == nullptr) {
        return;
    }
    switch (event.event) {
    case SDL_WINDOWEVENT_CLOSE:
        postMessage(window, WM_CLOSE, 0, 0);
        break;
    case SDL_WINDOWEVENT_SIZE_CHANGED:
        postMessage(window, WM_SIZE, 0,
                    MAKELPARAM(static_cast<WORD>(event.data1), static_cast<WORD>(event.data2)));
        break;
    case SDL_WINDOWEVENT_MINIMIZED:
        postMessage(window, WM_SIZE, 0, 0);
        postMessage(window, WM_ACTIVATE, MAKEWPARAM(WA_INACTIVE, 1), 0);
        break;
    case SDL_WINDOWEVENT_RESTORED:
    case SDL_WINDOWEVENT_MAXIMIZED:
        postMessage(window, WM_ACTIVATE, MAKEWPARAM(WA_ACTIVE, 0), 0);
        postMessage(window, WM_SIZE, 0, clientSizeParam(window));
        break;
    case SDL_WINDOWEVENT_FOCUS_GAINED:
        postMessage(window, WM_ACTIVATE, activateParam(WA_ACTIVE, window), 0);
        break;
    case SDL_WINDOWEVENT_FOCUS_LOST:
        postMessage(window, WM_ACTIVATE, activateParam(WA_INACTIVE, window), 0);
        break;
    default:
        break;
    }
}

// Interrupted, terminated or hung up: end as if the user had closed the window, so that the
// teardown runs and a full-screen display gets its desktop mode back.
void closeOnSignal() {
    if (g_windows.empty()) {
        PostQuitMessage(0);
    } else {
        postMessage(g_windows.back(), WM_CLOSE, 0, 0);
    }
}

void pumpEvents() {
    if (!g_videoReady) {
        return;
    }
    SDL_Event event;
    while (SDL_PollEvent(&event) != 0) {
        if (event.type == SDL_KEYDOWN || event.type == SDL_KEYUP) {
            translateKey(event.key);
        } else if (event.type == SDL_WINDOWEVENT) {
            translateWindowEvent(event.window);
        } else if (event.type == SDL_QUIT) {
            closeOnSignal(); // SIGINT or SIGTERM, turned into an event by SDL
        }
    }
    if (g_hangUpPending != 0) {
        g_hangUpPending = 0;
        closeOnSignal();
    }
}

// WaitMessage sleeps in short slices and pumps the events between them. SDL's own blocking
// wait is not used: while it blocks, every event it takes in makes it send a wake-up message
// to a window over a second connection to the X server, and when the program destroys that
// window at once (a restore followed by Escape, a close request, F8), the wake-up can reach
// the server after the window is gone; the X error that follows ends the process (SDL 2.26).
// A slice is short enough that nobody notices the delay and long enough to cost next to
// nothing; it also hears a signal that SDL turned into its quit event at the latest one slice
// after it came.
constexpr Uint32 kWaitSliceMs = 10;

bool messageWaiting() {
    for (int i = 0; i < g_queueCount; ++i) {
        if (g_queue[(g_queueHead + i) % kQueueSize].hwnd != nullptr) {
            return true;
        }
    }
    return g_quitPosted;
}

bool offersMode(int width, int height, int bits, SDL_DisplayMode* found) {
    const int count = SDL_GetNumDisplayModes(0);
    for (int i = 0; i < count; ++i) {
        SDL_DisplayMode mode;
        if (SDL_GetDisplayMode(0, i, &mode) != 0) {
            continue;
        }
        // X11 reports 32-bit pixels with 24 bits of depth; those are 32-bit colour here.
        const int modeBits =
            SDL_BYTESPERPIXEL(mode.format) == 4 ? 32 : SDL_BITSPERPIXEL(mode.format);
        if (mode.w == width && mode.h == height && modeBits == bits) {
            *found = mode;
            return true;
        }
    }
    return false;
}

SDL_Surface* iconSurface(const IconResource& icon) {
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormat(0, icon.width, icon.height, 32, SDL_PIXELFORMAT_RGBA32);
    if (surface == nullptr) {
        return nullptr;
    }
    for (int y = 0; y < icon.height; ++y) {
        auto* row = static_cast<Uint8*>(surface->pixels) + y * surface->pitch;
        for (int x = 0; x < icon.width; ++x) {
            const char digit = icon.rows[y][x];
            const int index = digit <= '9' ? digit - '0' : digit - 'a' + 10;
            std::memcpy(row + 4 * x, icon.palette[index], 3);
            row[4 * x + 3] = 255;
        }
    }
    return surface;
}

void setGlAttributes() {
    // What the program's descriptor asks for: double-buffered RGBA, 32-bit colour with at least
    // 4 alpha bits, a 16-bit depth buffer, nothing else.
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 4);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 16);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
}

} // namespace

SDL_Window* sdlWindowOf(HWND window) {
    return isLiveWindow(window) ? window->sdl : nullptr;
}

HINSTANCE GetModuleHandleA(const char*) {
    return &g_module;
}

HICON LoadIconA(HINSTANCE, const char* name) {
    if (!IS_INTRESOURCE(name)) {
        return nullptr;
    }
    const IconResource* resource =
        findIconResource(static_cast<WORD>(reinterpret_cast<std::uintptr_t>(name)));
    if (resource == nullptr) {
        return nullptr;
    }
    for (PlatformIcon& icon : g_icons) {
        if (icon.resource == resource || icon.resource == nullptr) {
            icon.resource = resource;
            return &icon;
        }
    }
    return nullptr;
}

HCURSOR LoadCursorA(HINSTANCE module, const char* name) {
    if (module == nullptr && name == IDC_ARROW) {
        return &g_arrowCursor;
    }
    return nullptr;
}

ATOM RegisterClassA(const WNDCLASSA* windowClass) {
    if (windowClass == nullptr || windowClass->lpszClassName == nullptr ||
        findClass(windowClass->lpszClassName) != nullptr || !ensureVideo()) {
        return 0;
    }
    g_classes.push_back(RegisteredClass{windowClass->lpszClassName, *windowClass});
    return static_cast<ATOM>(g_classes.size());
}

BOOL UnregisterClassA(const char* className, HINSTANCE) {
    for (auto it = g_classes.begin(); it != g_classes.end(); ++it) {
        if (it->name == className) {
            for (PlatformWindow* live : g_windows) {
                if (live->proc == it->windowClass.lpfnWndProc) {
                    return FALSE; // a window of the class still exists
                }
            }
            g_classes.erase(it);
            return TRUE;
        }
    }
    return FALSE;
}

LONG ChangeDisplaySettingsA(DEVMODEA* mode, DWORD flags) {
    if (mode == nullptr) {
        g_fullscreenModeSet = false;
        for (PlatformWindow* live : g_windows) {
            if (live->fullscreen) {
                SDL_SetWindowFullscreen(live->sdl, 0);
                live->fullscreen = false;
            }
        }
        return DISP_CHANGE_SUCCESSFUL;
    }
    const DWORD needed = DM_BITSPERPEL | DM_PELSWIDTH | DM_PELSHEIGHT;
    if ((flags & CDS_FULLSCREEN) == 0 || (mode->dmFields & needed) != needed ||
        mode->dmSize != sizeof(DEVMODEA)) {
        return DISP_CHANGE_BADMODE;
    }
    if (!ensureVideo()) {
        return DISP_CHANGE_FAILED;
    }
    SDL_DisplayMode found;
    if (!offersMode(static_cast<int>(mode->dmPelsWidth), static_cast<int>(mode->dmPelsHeight),
                    static_cast<int>(mode->dmBitsPerPel), &found)) {
        return DISP_CHANGE_BADMODE;
    }
    g_fullscreenMode = found;
    g_fullscreenModeSet = true;
    return DISP_CHANGE_SUCCESSFUL;
}

int ShowCursor(BOOL show) {
    g_cursorCount += show ? 1 : -1;
    if (g_videoReady) {
        SDL_ShowCursor(g_cursorCount >= 0 ? SDL_ENABLE : SDL_DISABLE);
    }
    return g_cursorCount;
}

BOOL AdjustWindowRectEx(RECT* rect, DWORD, BOOL, DWORD) {
    return rect != nullptr;
}

HWND CreateWindowExA(DWORD, const char* className, const char* title, DWORD style, int x, int y,
                     int width, int height, HWND, void*, HINSTANCE, void*) {
    const RegisteredClass* registered = className ? findClass(className) : nullptr;
    if (registered == nullptr || width <= 0 || height <= 0 || !ensureVideo()) {
        return nullptr;
    }
    const bool popup = (style & WS_POPUP) != 0;
    const bool fullscreen = popup && g_fullscreenModeSet;
    Uint32 flags = SDL_WINDOW_HIDDEN;
    flags |= popup ? SDL_WINDOW_BORDERLESS : SDL_WINDOW_RESIZABLE;
    if (fullscreen) {
        flags |= SDL_WINDOW_FULLSCREEN;
    }
    setGlAttributes();
    SDL_Window* sdl =
        SDL_CreateWindow(title ? title : "", x, y, width, height, flags | SDL_WINDOW_OPENGL);
    const bool glVisual = sdl != nullptr;
    if (sdl == nullptr) {
        // SDL refuses a GL window where the server has no GLX or no visual that fits; the
        // window itself can still be had, and ChoosePixelFormat then finds no format for it.
        sdl = SDL_CreateWindow(title ? title : "", x, y, width, height, flags);
    }
    if (sdl == nullptr) {
        return nullptr;
    }
    if (fullscreen && SDL_SetWindowDisplayMode(sdl, &g_fullscreenMode) != 0) {
        SDL_DestroyWindow(sdl);
        return nullptr;
    }
    auto* window = new PlatformWindow{
        sdl, SDL_GetWindowID(sdl), registered->windowClass.lpfnWndProc, fullscreen, glVisual, {}};
    window->dc = PlatformDeviceContext{window, 0};
    if (registered->windowClass.hIcon != nullptr) {
        if (SDL_Surface* icon = iconSurface(*registered->windowClass.hIcon->resource)) {
            SDL_SetWindowIcon(sdl, icon);
            SDL_FreeSurface(icon);
        }
    }
    g_windows.push_back(window);
    sendMessage(window, WM_SIZE, 0,
                MAKELPARAM(static_cast<WORD>(width), static_cast<WORD>(height)));
    return window;
}

BOOL ShowWindow(HWND window, int) {
    if (!isLiveWindow(window)) {
        return FALSE;
    }
    SDL_ShowWindow(window->sdl);
    SDL_RaiseWindow(window->sdl);
    sendMessage(window, WM_ACTIVATE, activateParam(WA_ACTIVE, window), 0);
    sendMessage(window, WM_SIZE, 0, clientSizeParam(window));
    return TRUE;
}

BOOL DestroyWindow(HWND window) {
    if (!isLiveWindow(window)) {
        return FALSE;
    }
    if (g_currentWindow == window) {
        SDL_GL_MakeCurrent(window->sdl, nullptr);
        g_currentWindow = nullptr;
        g_currentContext = nullptr;
    }
    for (auto it = g_windows.begin(); it != g_windows.end(); ++it) {
        if (*it == window) {
            g_windows.erase(it);
            break;
        }
    }
    // Messages still queued for the window die with it.
    for (int i = 0; i < g_queueCount; ++i) {
        MSG& queued = g_queue[(g_queueHead + i) % kQueueSize];
        if (queued.hwnd == window) {
            queued.hwnd = nullptr;
        }
    }
    SDL_DestroyWindow(window->sdl);
    delete window;
    return TRUE;
}

HWND GetFocus() {
    if (!g_videoReady) {
        return nullptr;
    }
    SDL_Window* focused = SDL_GetKeyboardFocus();
    return focused ? windowForSdlId(SDL_GetWindowID(focused)) : nullptr;
}

HDC GetDC(HWND window) {
    return isLiveWindow(window) ? &window->dc : nullptr;
}

int ReleaseDC(HWND window, HDC dc) {
    return (isLiveWindow(window) && dc == &window->dc) ? 1 : 0;
}

int ChoosePixelFormat(HDC dc, const PIXELFORMATDESCRIPTOR* descriptor) {
    if (dc == nullptr || descriptor == nullptr || !isLiveWindow(dc->window) ||
        !dc->window->glVisual) {
        return 0;
    }
    const DWORD needed = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL;
    if ((descriptor->dwFlags & needed) != needed || descriptor->iPixelType != PFD_TYPE_RGBA) {
        return 0;
    }
    return 1; // the window's visual, chosen for these attributes when it was made
}

BOOL SetPixelFormat(HDC dc, int format, const PIXELFORMATDESCRIPTOR*) {
    if (dc == nullptr || !isLiveWindow(dc->window) || !dc->window->glVisual || format != 1 ||
        dc->pixelFormat != 0) {
        return FALSE; // a window's pixel format is set once, and only one with a GL visual has one
    }
    dc->pixelFormat = format;
    return TRUE;
}

BOOL SwapBuffers(HDC dc) {
    if (dc == nullptr || !isLiveWindow(dc->window)) {
        return FALSE;
    }
    SDL_GL_SwapWindow(dc->window->sdl);
    return TRUE;
}

HGLRC wglCreateContext(HDC dc) {
    if (dc == nullptr || !isLiveWindow(dc->window) || dc->pixelFormat == 0) {
        return nullptr;
    }
    SDL_GLContext gl = SDL_GL_CreateContext(dc->window->sdl);
    if (gl == nullptr) {
        return nullptr;
    }
    // SDL makes a new context current; here it becomes current only through wglMakeCurrent.
    if (g_currentContext != nullptr) {
        SDL_GL_MakeCurrent(g_currentWindow->sdl, g_currentContext->gl);
    } else {
        SDL_GL_MakeCurrent(dc->window->sdl, nullptr);
    }
    return new PlatformRenderContext{gl};
}

BOOL wglMakeCurrent(HDC dc, HGLRC context) {
    if (context == nullptr) {
        if (g_currentWindow != nullptr) {
            SDL_GL_MakeCurrent(g_currentWindow->sdl, nullptr);
        }
        g_currentWindow = nullptr;
        g_currentContext = nullptr;
        return TRUE;
    }
    if (dc == nullptr || !isLiveWindow(dc->window) ||
        SDL_GL_MakeCurrent(dc->window->sdl, context->gl) != 0) {
        return FALSE;
    }
    g_currentWindow = dc->window;
    g_currentContext = context;
    return TRUE;
}

BOOL wglDeleteContext(HGLRC context) {
    if (context == nullptr) {
        return FALSE;
    }
    if (context == g_currentContext) {
        wglMakeCurrent(nullptr, nullptr);
    }
    SDL_GL_DeleteContext(context->gl);
    delete context;
    return TRUE;
}

HGLRC wglGetCurrentContext() {
    return g_currentContext;
}

BOOL PeekMessageA(MSG* message, HWND, UINT, UINT, UINT removeFlags) {
    pumpEvents();
    while (g_queueCount > 0) {
        const MSG next = g_queue[g_queueHead];
        // A message of a window that is gone goes, even from a look that removes nothing.
        if (next.hwnd == nullptr || (removeFlags & PM_REMOVE)) {
            g_queueHead = (g_queueHead + 1) % kQueueSize;
            --g_queueCount;
        }
        if (next.hwnd == nullptr) {
            continue;
        }
        *message = next;
        return TRUE;
    }
    if (g_quitPosted) {
        *message = MSG{nullptr, WM_QUIT, static_cast<WPARAM>(g_quitCode), 0};
        if (removeFlags & PM_REMOVE) {
            g_quitPosted = false;
        }
        return TRUE;
    }
    return FALSE;
}

BOOL WaitMessage() {
    if (!g_videoReady) {
        return FALSE; // no window, so nothing could ever arrive
    }
    pumpEvents();
    while (!messageWaiting()) {
        SDL_Delay(kWaitSliceMs);
        pumpEvents();
    }
    return TRUE;
}

BOOL TranslateMessage(const MSG*) {
    return FALSE;
}

LRESULT DispatchMessageA(const MSG* message) {
    if (message == nullptr || !isLiveWindow(message->hwnd)) {
        return 0;
    }
    return message->hwnd->proc(message->hwnd, message->message, message->wParam, message->lParam);
}

void PostQuitMessage(int exitCode) {
    g_quitPosted = true;
    g_quitCode = exitCode;
}

LRESULT DefWindowProcA(HWND, UINT, WPARAM, LPARAM) {
    return 0;
}
