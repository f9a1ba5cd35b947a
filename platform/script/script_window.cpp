// The scripted twin's module, icon and cursor resources, window classes and windows.
//
// It keeps just enough state to behave like the real backend where the app can tell (one
// live window at a time, handles that are null after failures, messages sent during window
// creation and showing), and records each call in the log with its arguments.
#include "platform/queue/message_queue.h"
#include "platform/script/script_internal.h"

#include <map>

// Stands in for the Win32 window services with plain objects whose addresses serve as handles. A
// class registered here supplies the procedure of the window created from it, and that procedure
// is called directly while the window is created and shown. Services that can be made to fail log
// their call first and then ask shouldFail, so actions tied to the log line run before the outcome
// is settled.
struct PlatformModule {
    int unused;
};
struct PlatformIcon {
    WORD id;
};
struct PlatformCursor {
    int unused; // the one cursor there is: the stock arrow
};

namespace {

PlatformModule g_module;
// Shared by every successful LoadIconA, so a later load changes the id seen through earlier
// handles.
PlatformIcon g_icon{0};
PlatformCursor g_arrowCursor{0};

std::map<std::string, WNDCLASSA> g_classes;
WNDCLASSA g_lastClass{};

std::string resourceName(const char* name) {
    if (name == nullptr) {
        return "null";
    }
    // A numeric resource is a small integer in the pointer itself, 101 giving "101", and must not
    // be read as text. Null would pass this test too, hence the check before it.
    if (IS_INTRESOURCE(name)) {
        return std::to_string(reinterpret_cast<std::uintptr_t>(name));
    }
    return name;
}

// Calls the procedure at once, past the queue, so its effects are complete before the calling
// service goes on.
void send(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (window != nullptr && window->proc != nullptr) {
        window->proc(window, message, wParam, lParam);
    }
}

// The windows part of script::reset(): this file's state and that of the files beside it.
void resetWindowsPart() {
    script::resetWindows();
    script::resetDisplay();
    script::resetContexts();
    script::resetInput();
    // Queued messages may still name the window deleted above, so they go too.
    queue::clear();
}

// Runs during static initialisation. The hook pointer in script_reset.cpp starts as a constant
// null, so the order in which files are initialised cannot undo this.
const bool g_hookInstalled = (script::setResetHook(resetWindowsPart), true);

} // namespace

namespace script {

PlatformWindow* g_window = nullptr;

void resetWindows() {
    g_classes.clear();
    // Freed without any message to its procedure.
    delete g_window;
    g_window = nullptr;
    g_lastClass = WNDCLASSA{};
}

LPARAM clientSizeParam(HWND window) {
    // Width in the low word, height in the high: 640x480 gives 0x01E00280. Each keeps only its low
    // 16 bits.
    return MAKELPARAM(static_cast<WORD>(window->width), static_cast<WORD>(window->height));
}

const WNDCLASSA& lastWindowClass() {
    return g_lastClass;
}

} // namespace script

using script::g_window;

HINSTANCE GetModuleHandleA(const char* moduleName) {
    script::record("GetModuleHandleA " + std::string(moduleName ? moduleName : "null"));
    return script::shouldFail("GetModuleHandleA") ? nullptr : &g_module;
}

HICON LoadIconA(HINSTANCE, const char* name) {
    script::record("LoadIconA " + resourceName(name));
    // The number test comes before the lookup, because cutting a real string pointer down to a
    // WORD would give an arbitrary id.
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
    // Kept before the outcome is known, so lastWindowClass also shows a class whose registration
    // failed.
    g_lastClass = *windowClass;
    script::record("RegisterClassA " + std::string(windowClass->lpszClassName) +
                   " style=" + script::hex(windowClass->style) +
                   " icon=" + (windowClass->hIcon ? std::to_string(windowClass->hIcon->id) : "0"));
    // shouldFail stands first so that every call is counted. A name already registered gives 0 and
    // the earlier class stays.
    if (script::shouldFail("RegisterClassA") || g_classes.count(windowClass->lpszClassName)) {
        return 0;
    }
    g_classes[windowClass->lpszClassName] = *windowClass;
    return 1;
}

BOOL UnregisterClassA(const char* className, HINSTANCE) {
    script::record("UnregisterClassA " + std::string(className));
    // A scripted failure skips the erase, so the class stays registered. A live window is
    // unaffected either way, as it holds its own copy of the procedure pointer.
    if (script::shouldFail("UnregisterClassA") || g_classes.erase(className) == 0) {
        return FALSE;
    }
    return TRUE;
}

// Leaves the rectangle as it was, adding no frame: 640x480 in is 640x480 out. It never asks
// shouldFail, so failCall has no effect on it.
BOOL AdjustWindowRectEx(RECT* rect, DWORD style, BOOL hasMenu, DWORD exStyle) {
    script::record("AdjustWindowRectEx " + std::to_string(rect->right - rect->left) + "x" +
                   std::to_string(rect->bottom - rect->top) + " style=" + script::hex(style) +
                   " menu=" + std::to_string(hasMenu) + " ex=" + script::hex(exStyle));
    return TRUE;
}

HWND CreateWindowExA(DWORD exStyle, const char* className, const char* title, DWORD style, int x,
                     int y, int width, int height, HWND parent, void* menu, HINSTANCE module,
                     void* createParam) {
    script::record("CreateWindowExA ex=" + script::hex(exStyle) + " class=" + className +
                   " title=" + title + " style=" + script::hex(style) + " at=" + std::to_string(x) +
                   "," + std::to_string(y) + " size=" + std::to_string(width) + "x" +
                   std::to_string(height) + " parent=" + (parent ? "window" : "0") +
                   " menu=" + (menu ? "menu" : "0") + " module=" + (module ? "module" : "0") +
                   " param=" + (createParam ? "param" : "0"));
    auto found = g_classes.find(className);
    // Fails for an unregistered class, and also while another window lives, since g_window can
    // hold only one.
    if (script::shouldFail("CreateWindowExA") || found == g_classes.end() || g_window != nullptr) {
        return nullptr;
    }
    g_window = new PlatformWindow{found->second.lpfnWndProc, width, height, {}};
    // Set in a second step because the device context points back to the window, whose address
    // exists only after the allocation.
    g_window->dc = PlatformDeviceContext{g_window, 0};
    // Arrives before the caller has the handle; g_window is already set, so services called from
    // the procedure find the window.
    send(g_window, WM_SIZE, 0, script::clientSizeParam(g_window));
    return g_window;
}

BOOL ShowWindow(HWND window, int showCommand) {
    script::record("ShowWindow " + std::to_string(showCommand));
    if (window == nullptr || window != g_window) {
        return FALSE;
    }
    // Shown and activated, the window has the keyboard.
    queue::giveKeyboardTo(window);
    send(window, WM_ACTIVATE, MAKEWPARAM(WA_ACTIVE, 0), 0);
    send(window, WM_SIZE, 0, script::clientSizeParam(window));
    return TRUE;
}

BOOL DestroyWindow(HWND window) {
    script::record("DestroyWindow");
    // Asked before the handle is checked, so calls with a null or stale handle count towards the
    // n-th call too.
    const bool fails = script::shouldFail("DestroyWindow");
    if (window == nullptr || window != g_window) {
        return FALSE;
    }
    // A failed destruction still leaves no usable window behind for the test to worry about.
    // Its messages die with it, but for its unread keyboard input (platform/queue/).
    queue::dropMessagesOf(window);
    delete g_window;
    g_window = nullptr;
    return fails ? FALSE : TRUE;
}

// The live window counts as focused even after loseFocus, which only posts a message. The call is
// not logged.
HWND GetFocus() {
    return g_window;
}
