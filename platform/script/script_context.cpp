// The scripted twin's device contexts, pixel formats, buffer swaps and rendering contexts.
#include "platform/script/script_internal.h"

// Fakes device contexts, pixel formats and OpenGL rendering contexts without drawing anything. A
// call that can fail logs its line first, then asks shouldFail, then checks its arguments. The
// chosen pixel format is kept in the window's own device context, while one static object serves
// as the rendering context, so successive creations return the same handle. g_contextAlive decides
// whether that handle can be made current, and g_current holds the one that is.
struct PlatformRenderContext {
    int serial;
};

namespace {

PlatformRenderContext g_context{0};
HGLRC g_current = nullptr;
bool g_contextAlive = false;
PIXELFORMATDESCRIPTOR g_lastDescriptor{};

} // namespace

namespace script {

void resetContexts() {
    g_current = nullptr;
    g_contextAlive = false;
    g_lastDescriptor = PIXELFORMATDESCRIPTOR{};
}

const PIXELFORMATDESCRIPTOR& lastPixelFormatDescriptor() {
    return g_lastDescriptor;
}

} // namespace script

using script::g_window;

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
    // Stored before the line is logged, so an action scripted with during() already sees this
    // descriptor, and a failing call leaves it readable too.
    g_lastDescriptor = *descriptor;
    script::record("ChoosePixelFormat");
    return (script::shouldFail("ChoosePixelFormat") || dc == nullptr) ? 0 : 7;
}

BOOL SetPixelFormat(HDC dc, int format, const PIXELFORMATDESCRIPTOR*) {
    script::record("SetPixelFormat " + std::to_string(format));
    // A device context takes its pixel format once: after 7 is set, a second call finds a nonzero
    // format and returns FALSE.
    if (script::shouldFail("SetPixelFormat") || dc == nullptr || dc->pixelFormat != 0) {
        return FALSE;
    }
    dc->pixelFormat = format;
    return TRUE;
}

BOOL SwapBuffers(HDC) {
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
    // A null context skips this check, so releasing the current context works with a null dc and
    // after deletion.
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
    // Deleting the current context also releases it, so wglGetCurrentContext does not return a
    // dead handle.
    if (g_current == context) {
        g_current = nullptr;
    }
    return TRUE;
}

HGLRC wglGetCurrentContext() {
    return g_current;
}
