// The scripted twin's windows, message queue, display modes and contexts.
//
// It keeps just enough state to behave like the real backend where the app can tell (one
// live window at a time, handles that are null after failures, messages sent during window
// creation and showing), and records each call in the log with its arguments.
#include "platform/script/script_internal.h"

#include <cstdio>
#include <deque>
#include <map>
#include <string>

struct PlatformModule {
    int unused;
};
struct PlatformIcon {
    WORD id;
};
struct PlatformCursor {
    int unused; // the one cursor there is: the stock arrow
};
struct PlatformDeviceContext {
    PlatformWindow* window;
    int pixelFormat;
};
struct PlatformWindow {
    WNDPROC proc;
    int width;
    int height;
    PlatformDeviceContext dc;
};
struct PlatformRenderContext {
    int serial;
};

namespace {

PlatformModule g_module;
PlatformIcon g_icon{0};
PlatformCursor g_arrowCursor{0};
PlatformRenderContext g_context{0};

std::map<std::string, WNDCLASSA> g_classes;
PlatformWindow* g_window = nullptr;
HGLRC g_current = nullptr;
bool g_contextAlive = false;
std::deque<MSG> g_queue;
bool g_quitPosted = false;
int g_quitCode = 0;

std::vector<script::DisplayMode> g_modes;
script::DisplayMode g_desktop{1024, 768, 32};
script::DisplayMode g_display{1024, 768, 32};
int g_cursorCount = 0;

std::multimap<int, std::function<void()>> g_inputScript;
int g_emptyPolls = 0;
int g_swaps = 0;
int g_pollLimit = 100000;

WNDCLASSA g_lastClass{};
DEVMODEA g_lastMode{};
PIXELFORMATDESCRIPTOR g_lastDescriptor{};

std::string hex(unsigned long value) {
    char text[24];
    std::snprintf(text, sizeof text, "0x%lx", value);
    return text;
}

std::string resourceName(const char* name) {
    if (name == nullptr) {
        return "null";
    }
    if (IS_INTRESOURCE(name)) {
        return std::to_string(reinterpret_cast<std::uintptr_t>(name));
    }
    return name;
}

void post(UINT message, WPARAM wParam, LPARAM lParam) {
    if (g_window != nullptr) {
        g_queue.push_back(MSG{g_window, message, wParam, lParam});
    }
}

void send(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (window != nullptr && window->proc != nullptr) {
        window->proc(window, message, wParam, lParam);
    }
}

LPARAM sizeParam(int width, int height) {
    return MAKELPARAM(static_cast<WORD>(width), static_cast<WORD>(height));
}

void resetWindows() {
    g_classes.clear();
    delete g_window;
    g_window = nullptr;
    g_current = nullptr;
    g_contextAlive = false;
    g_queue.clear();
    g_quitPosted = false;
    g_quitCode = 0;
    g_modes = {{1024, 768, 32}, {800, 600, 32}, {640, 480, 32}};
    g_desktop = {1024, 768, 32};
    g_display = g_desktop;
    g_cursorCount = 0;
    g_inputScript.clear();
    g_emptyPolls = 0;
    g_swaps = 0;
    g_pollLimit = 100000;
    g_lastClass = WNDCLASSA{};
    g_lastMode = DEVMODEA{};
    g_lastDescriptor = PIXELFORMATDESCRIPTOR{};
}

// Installs the reset of this file's state in script::reset().
const bool g_hookInstalled = (script::setResetHook(resetWindows), resetWindows(), true);

// The safety net of a loop test that would otherwise never end.
void endStuckScript() {
    script::record("script: timeout");
    if (g_window != nullptr) {
        post(WM_CLOSE, 0, 0);
    } else {
        g_quitPosted = true;
    }
}

// Runs the scripted input that is due now that the queue was found empty once more.
void runDueInput() {
    ++g_emptyPolls;
    auto due = g_inputScript.equal_range(g_emptyPolls);
    for (auto it = due.first; it != due.second; ++it) {
        it->second();
    }
    if (g_pollLimit > 0 && g_emptyPolls == g_pollLimit) {
        endStuckScript();
    }
}

// A message PeekMessageA would give: one of a live window, or the quit message.
bool messageWaiting() {
    for (const MSG& queued : g_queue) {
        if (queued.hwnd != nullptr) {
            return true;
        }
    }
    return g_quitPosted;
}

// Whether scripted input or the poll limit can still put a message in the queue.
bool moreToCome() {
    return g_inputScript.upper_bound(g_emptyPolls) != g_inputScript.end() ||
           (g_pollLimit > 0 && g_emptyPolls < g_pollLimit);
}

} // namespace

namespace script {

void setDisplayModes(const std::vector<DisplayMode>& modes) {
    g_modes = modes;
}
DisplayMode currentDisplayMode() {
    return g_display;
}
int cursorCount() {
    return g_cursorCount;
}
const WNDCLASSA& lastWindowClass() {
    return g_lastClass;
}
const DEVMODEA& lastDisplayModeRecord() {
    return g_lastMode;
}
const PIXELFORMATDESCRIPTOR& lastPixelFormatDescriptor() {
    return g_lastDescriptor;
}

void at(int emptyPolls, const std::function<void()>& action) {
    g_inputScript.emplace(emptyPolls, action);
}

void keyDown(WPARAM virtualKey, bool repeat) {
    post(WM_KEYDOWN, virtualKey, repeat ? (LPARAM(1) << 30) | 1 : 1);
}
void keyUp(WPARAM virtualKey) {
    post(WM_KEYUP, virtualKey, (LPARAM(3) << 30) | 1);
}
void closeWindow() {
    post(WM_CLOSE, 0, 0);
}
void minimiseWindow() {
    post(WM_SIZE, 0, 0);
    post(WM_ACTIVATE, MAKEWPARAM(WA_INACTIVE, 1), 0);
}
void restoreWindow() {
    post(WM_ACTIVATE, MAKEWPARAM(WA_ACTIVE, 0), 0);
    if (g_window != nullptr) {
        post(WM_SIZE, 0, sizeParam(g_window->width, g_window->height));
    }
}
void resizeWindow(int width, int height) {
    if (g_window != nullptr) {
        g_window->width = width;
        g_window->height = height;
        post(WM_SIZE, 0, sizeParam(width, height));
    }
}
void loseFocus() {
    post(WM_ACTIVATE, MAKEWPARAM(WA_INACTIVE, 0), 0);
}
int emptyPolls() {
    return g_emptyPolls;
}
int swaps() {
    return g_swaps;
}
void setPollLimit(int polls) {
    g_pollLimit = polls;
}
HWND currentWindow() {
    return g_window;
}
int clientWidth() {
    return g_window ? g_window->width : 0;
}
int clientHeight() {
    return g_window ? g_window->height : 0;
}

} // namespace script

HINSTANCE GetModuleHandleA(const char* moduleName) {
    script::record("GetModuleHandleA " + std::string(moduleName ? moduleName : "null"));
    return script::shouldFail("GetModuleHandleA") ? nullptr : &g_module;
}

HICON LoadIconA(HINSTANCE, const char* name) {
    script::record("LoadIconA " + resourceName(name));
    if (script::shouldFail("LoadIconA") || !IS_INTRESOURCE(name) ||
        findIconResource(static_cast<WORD>(reinterpret_cast<std::uintptr_t>(name))) == nullptr) {
        return nullptr;
    }
    g_icon.id = static_cast<WORD>(reinterpret_cast<std::uintptr_t>(name));
    return &g_icon;
}

HCURSOR LoadCursorA(HINSTANCE module, const char* name) {
    script::record("LoadCursorA " + std::string(module ? "module" : "null") + " " +
                   resourceName(name));
    return script::shouldFail("LoadCursorA") ? nullptr : &g_arrowCursor;
}

ATOM RegisterClassA(const WNDCLASSA* windowClass) {
    g_lastClass = *windowClass;
    script::record("RegisterClassA " + std::string(windowClass->lpszClassName) +
                   " style=" + hex(windowClass->style) +
                   " icon=" + (windowClass->hIcon ? std::to_string(windowClass->hIcon->id) : "0"));
    if (script::shouldFail("RegisterClassA") || g_classes.count(windowClass->lpszClassName)) {
        return 0;
    }
    g_classes[windowClass->lpszClassName] = *windowClass;
    return 1;
}

BOOL UnregisterClassA(const char* className, HINSTANCE) {
    script::record("UnregisterClassA " + std::string(className));
    if (script::shouldFail("UnregisterClassA") || g_classes.erase(className) == 0) {
        return FALSE;
    }
    return TRUE;
}

LONG ChangeDisplaySettingsA(DEVMODEA* mode, DWORD flags) {
    if (mode == nullptr) {
        script::record("ChangeDisplaySettingsA null " + hex(flags));
        g_display = g_desktop;
        return DISP_CHANGE_SUCCESSFUL;
    }
    g_lastMode = *mode;
    script::record("ChangeDisplaySettingsA " + std::to_string(mode->dmPelsWidth) + "x" +
                   std::to_string(mode->dmPelsHeight) + "x" + std::to_string(mode->dmBitsPerPel) +
                   " " + hex(flags));
    if (script::shouldFail("ChangeDisplaySettingsA")) {
        return DISP_CHANGE_BADMODE;
    }
    for (const script::DisplayMode& offered : g_modes) {
        if (offered.width == static_cast<int>(mode->dmPelsWidth) &&
            offered.height == static_cast<int>(mode->dmPelsHeight) &&
            offered.bits == static_cast<int>(mode->dmBitsPerPel)) {
            g_display = offered;
            return DISP_CHANGE_SUCCESSFUL;
        }
    }
    return DISP_CHANGE_BADMODE;
}

int ShowCursor(BOOL show) {
    script::record("ShowCursor " + std::to_string(show));
    g_cursorCount += show ? 1 : -1;
    return g_cursorCount;
}

BOOL AdjustWindowRectEx(RECT* rect, DWORD style, BOOL hasMenu, DWORD exStyle) {
    script::record("AdjustWindowRectEx " + std::to_string(rect->right - rect->left) + "x" +
                   std::to_string(rect->bottom - rect->top) + " style=" + hex(style) +
                   " menu=" + std::to_string(hasMenu) + " ex=" + hex(exStyle));
    return TRUE;
}

HWND CreateWindowExA(DWORD exStyle, const char* className, const char* title, DWORD style, int x,
                     int y, int width, int height, HWND parent, void* menu, HINSTANCE module,
                     void* createParam) {
    script::record("CreateWindowExA ex=" + hex(exStyle) + " class=" + className +
                   " title=" + title + " style=" + hex(style) + " at=" + std::to_string(x) + "," +
                   std::to_string(y) + " size=" + std::to_string(width) + "x" +
                   std::to_string(height) + " parent=" + (parent ? "window" : "0") +
                   " menu=" + (menu ? "menu" : "0") + " module=" + (module ? "module" : "0") +
                   " param=" + (createParam ? "param" : "0"));
    auto found = g_classes.find(className);
    if (script::shouldFail("CreateWindowExA") || found == g_classes.end() || g_window != nullptr) {
        return nullptr;
    }
    g_window = new PlatformWindow{found->second.lpfnWndProc, width, height, {}};
    g_window->dc = PlatformDeviceContext{g_window, 0};
    send(g_window, WM_SIZE, 0, sizeParam(width, height));
    return g_window;
}

BOOL ShowWindow(HWND window, int showCommand) {
    script::record("ShowWindow " + std::to_string(showCommand));
    if (window == nullptr || window != g_window) {
        return FALSE;
    }
    send(window, WM_ACTIVATE, MAKEWPARAM(WA_ACTIVE, 0), 0);
    send(window, WM_SIZE, 0, sizeParam(window->width, window->height));
    return TRUE;
}

BOOL DestroyWindow(HWND window) {
    script::record("DestroyWindow");
    const bool fails = script::shouldFail("DestroyWindow");
    if (window == nullptr || window != g_window) {
        return FALSE;
    }
    // A failed destruction still leaves no usable window behind for the test to worry about.
    for (MSG& queued : g_queue) {
        if (queued.hwnd == window) {
            queued.hwnd = nullptr;
        }
    }
    delete g_window;
    g_window = nullptr;
    return fails ? FALSE : TRUE;
}

HWND GetFocus() {
    return g_window;
}

HDC GetDC(HWND window) {
    script::record("GetDC");
    if (script::shouldFail("GetDC") || window == nullptr || window != g_window) {
        return nullptr;
    }
    return &window->dc;
}

int ReleaseDC(HWND window, HDC dc) {
    script::record("ReleaseDC");
    if (script::shouldFail("ReleaseDC") || window == nullptr || dc != &window->dc) {
        return 0;
    }
    return 1;
}

int ChoosePixelFormat(HDC dc, const PIXELFORMATDESCRIPTOR* descriptor) {
    g_lastDescriptor = *descriptor;
    script::record("ChoosePixelFormat");
    return (script::shouldFail("ChoosePixelFormat") || dc == nullptr) ? 0 : 7;
}

BOOL SetPixelFormat(HDC dc, int format, const PIXELFORMATDESCRIPTOR*) {
    script::record("SetPixelFormat " + std::to_string(format));
    if (script::shouldFail("SetPixelFormat") || dc == nullptr || dc->pixelFormat != 0) {
        return FALSE;
    }
    dc->pixelFormat = format;
    return TRUE;
}

BOOL SwapBuffers(HDC) {
    ++g_swaps;
    script::record("SwapBuffers");
    return TRUE;
}

HGLRC wglCreateContext(HDC dc) {
    script::record("wglCreateContext");
    if (script::shouldFail("wglCreateContext") || dc == nullptr) {
        return nullptr;
    }
    ++g_context.serial;
    g_contextAlive = true;
    return &g_context;
}

BOOL wglMakeCurrent(HDC dc, HGLRC context) {
    script::record(context ? "wglMakeCurrent dc rc" : "wglMakeCurrent null null");
    if (script::shouldFail("wglMakeCurrent")) {
        return FALSE;
    }
    if (context != nullptr && (dc == nullptr || !g_contextAlive)) {
        return FALSE;
    }
    g_current = context;
    return TRUE;
}

BOOL wglDeleteContext(HGLRC context) {
    script::record("wglDeleteContext");
    if (script::shouldFail("wglDeleteContext") || context == nullptr) {
        return FALSE;
    }
    g_contextAlive = false;
    if (g_current == context) {
        g_current = nullptr;
    }
    return TRUE;
}

HGLRC wglGetCurrentContext() {
    return g_current;
}

BOOL PeekMessageA(MSG* message, HWND, UINT, UINT, UINT removeFlags) {
    for (int attempt = 0; attempt < 2; ++attempt) {
        while (!g_queue.empty()) {
            const MSG next = g_queue.front();
            // A message of a window that is gone goes, even from a look that removes nothing.
            if (next.hwnd == nullptr || (removeFlags & PM_REMOVE)) {
                g_queue.pop_front();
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
        if (attempt == 0) {
            runDueInput();
        }
    }
    return FALSE;
}

BOOL WaitMessage() {
    script::record("WaitMessage");
    if (script::shouldFail("WaitMessage")) {
        return FALSE;
    }
    while (!messageWaiting()) {
        if (!moreToCome()) {
            endStuckScript();
            break;
        }
        runDueInput();
    }
    return TRUE;
}

BOOL TranslateMessage(const MSG*) {
    return FALSE;
}

LRESULT DispatchMessageA(const MSG* message) {
    if (message->hwnd == nullptr || message->hwnd != g_window) {
        return 0;
    }
    return message->hwnd->proc(message->hwnd, message->message, message->wParam, message->lParam);
}

void PostQuitMessage(int exitCode) {
    script::record("PostQuitMessage " + std::to_string(exitCode));
    g_quitPosted = true;
    g_quitCode = exitCode;
}

LRESULT DefWindowProcA(HWND, UINT message, WPARAM, LPARAM) {
    script::record("DefWindowProcA " + hex(message));
    return 0;
}
