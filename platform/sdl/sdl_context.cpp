// Device contexts, pixel formats and OpenGL rendering contexts on SDL2.
//
// SDL fixes a window's X visual when the window is created, so the GL attributes that the
// program's pixel format descriptor asks for are set before every window is made, and the
// pixel-format calls then only check the request and bind it to the device context. Where the
// server has no OpenGL (no GLX) or no visual that fits, the window is made without GL, as the
// Win32 still makes it there, and the pixel-format step is the one that fails.
#include "platform/platform.h"
#include "platform/sdl/sdl_internal.h"

#include <SDL2/SDL.h>

struct PlatformRenderContext {
    SDL_GLContext gl;
};

namespace {

HGLRC g_currentContext = nullptr;
PlatformWindow* g_currentWindow = nullptr;

} // namespace

namespace sdl {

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

void releaseCurrentOf(HWND window) {
    if (g_currentWindow == window) {
        SDL_GL_MakeCurrent(window->sdl, nullptr);
        g_currentWindow = nullptr;
        g_currentContext = nullptr;
    }
}

} // namespace sdl

HDC GetDC(HWND window) {
    return sdl::isLiveWindow(window) ? &window->dc : nullptr;
}

int ReleaseDC(HWND window, HDC dc) {
    return (sdl::isLiveWindow(window) && dc == &window->dc) ? 1 : 0;
}

int ChoosePixelFormat(HDC dc, const PIXELFORMATDESCRIPTOR* descriptor) {
    if (dc == nullptr || descriptor == nullptr || !sdl::isLiveWindow(dc->window) ||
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
    if (dc == nullptr || !sdl::isLiveWindow(dc->window) || !dc->window->glVisual || format != 1 ||
        dc->pixelFormat != 0) {
        return FALSE; // a window's pixel format is set once, and only one with a GL visual has one
    }
    dc->pixelFormat = format;
    return TRUE;
}

BOOL SwapBuffers(HDC dc) {
    if (dc == nullptr || !sdl::isLiveWindow(dc->window)) {
        return FALSE;
    }
    SDL_GL_SwapWindow(dc->window->sdl);
    return TRUE;
}

HGLRC wglCreateContext(HDC dc) {
    if (dc == nullptr || !sdl::isLiveWindow(dc->window) || dc->pixelFormat == 0) {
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
    if (dc == nullptr || !sdl::isLiveWindow(dc->window) ||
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
