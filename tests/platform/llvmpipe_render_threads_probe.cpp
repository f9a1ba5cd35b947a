// For llvmpipe_render_threads_test.cpp: makes a window and a current context as the program
// does, on the SDL backend, and prints what llvmpipe made of it, one value a line: the renderer,
// the render threads it started, and LP_NUM_THREADS as it now stands ("unset" if it is not).
// Exit 1 without a window or context.
#include "platform/gl.h"
#include "platform/llvmpipe/llvmpipe_render_threads.h"
#include "platform/platform.h"

#include <cstdio>
#include <cstdlib>

namespace {

LRESULT quietProc(HWND, UINT, WPARAM, LPARAM) {
    return 0;
}

// Says on standard error which step failed, so that a failed probe can be told apart.
bool failed(const char* step) {
    std::fprintf(stderr, "render threads probe: %s failed\n", step);
    return false;
}

bool makeContext() {
    WNDCLASSA windowClass{};
    windowClass.lpfnWndProc = quietProc;
    windowClass.hInstance = GetModuleHandleA(nullptr);
    windowClass.lpszClassName = "RenderThreadsProbe";
    if (RegisterClassA(&windowClass) == 0) {
        return failed("RegisterClassA");
    }
    HWND window = CreateWindowExA(0, "RenderThreadsProbe", "threads", WS_OVERLAPPEDWINDOW, 0, 0, 64,
                                  64, nullptr, nullptr, windowClass.hInstance, nullptr);
    if (window == nullptr) {
        return failed("CreateWindowExA");
    }
    HDC dc = GetDC(window);
    if (dc == nullptr) {
        return failed("GetDC");
    }
    PIXELFORMATDESCRIPTOR descriptor{};
    descriptor.nSize = sizeof descriptor;
    descriptor.nVersion = 1;
    descriptor.dwFlags = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER;
    descriptor.iPixelType = PFD_TYPE_RGBA;
    descriptor.cColorBits = 32;
    descriptor.cDepthBits = 16;
    const int format = ChoosePixelFormat(dc, &descriptor);
    if (format == 0 || !SetPixelFormat(dc, format, &descriptor)) {
        return failed("the pixel format");
    }
    HGLRC context = wglCreateContext(dc);
    if (context == nullptr) {
        return failed("wglCreateContext");
    }
    return wglMakeCurrent(dc, context) ? true : failed("wglMakeCurrent");
}

} // namespace

int main() {
    if (!makeContext()) {
        return 1;
    }
    // llvmpipe's render threads name themselves once they run; a finished frame has run
    // every one of them, so the count is not taken while some are still starting.
    glClear(GL_COLOR_BUFFER_BIT);
    glFinish();
    const char* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    const char* variable = std::getenv("LP_NUM_THREADS");
    std::printf("%s\n%d\n%s\n", renderer != nullptr ? renderer : "",
                llvmpipe::runningRenderThreads(), variable != nullptr ? variable : "unset");
    std::fflush(stdout);
    // Straight out: the teardown is not what this looks at.
    std::_Exit(0);
}
