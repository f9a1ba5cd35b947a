// The module, its icon and cursor, window classes and windows on SDL2.
//
// Where the X server has no OpenGL (no GLX) or no visual that fits, a window is still made,
// without GL, as Win32 still makes it there (sdl_context.cpp says what follows).
#include "platform/platform.h"
#include "platform/sdl/sdl_internal.h"

#include <SDL2/SDL.h>

#include <cstring>
#include <string>
#include <vector>

// Win32's class and window calls are carried out with SDL windows, each window handle pointing to
// a heap record that pairs an SDL window with a window procedure. CreateWindowExA takes the
// procedure and the icon from a class registered beforehand. g_windows lists the live records;
// ShowWindow, DestroyWindow and sdlWindowOf look a handle up there before they follow it. The
// WM_SIZE and WM_ACTIVATE made here call the procedure directly and never pass through the message
// queue.
struct PlatformModule {
    int unused;
};
struct PlatformIcon {
    const IconResource* resource;
};
struct PlatformCursor {
    int unused; // the one cursor there is: the stock arrow
};

namespace {

PlatformModule g_module;
PlatformCursor g_arrowCursor{0};
// An icon handle is the address of a slot here. Slots fill from the front and are never emptied,
// so a fifth different icon gets null.
PlatformIcon g_icons[4];

// The name is a copy that lookups can rely on; the name pointer inside windowClass still belongs
// to the caller.
struct RegisteredClass {
    std::string name;
    WNDCLASSA windowClass;
};
std::vector<RegisteredClass> g_classes;

// The result points into g_classes and holds only until a class is added or removed.
const RegisteredClass* findClass(const char* name) {
    for (const RegisteredClass& entry : g_classes) {
        if (entry.name == name) {
            return &entry;
        }
    }
    return nullptr;
}

// "Sent" messages reach the window procedure at once, as on Win32.
void sendMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (window != nullptr && window->proc != nullptr) {
        window->proc(window, message, wParam, lParam);
    }
}

bool isMinimised(HWND window) {
    return (SDL_GetWindowFlags(window->sdl) & SDL_WINDOW_MINIMIZED) != 0;
}

// Each pixel is one lower-case hexadecimal digit that indexes the palette: 'c' gives 99 - 97 + 10
// = 12. The caller frees the surface.
SDL_Surface* iconSurface(const IconResource& icon) {
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormat(0, icon.width, icon.height, 32, SDL_PIXELFORMAT_RGBA32);
    if (surface == nullptr) {
        return nullptr;
    }
    for (int y = 0; y < icon.height; ++y) {
        // Rows are found by pitch, since SDL may pad them beyond four bytes a pixel.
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

} // namespace

namespace sdl {

std::vector<PlatformWindow*> g_windows;

// Only compares addresses, so a handle whose window is gone may be asked about.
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

// Width goes in the low word, height in the high: 800 by 600 gives 600 * 65536 + 800 = 39322400.
LPARAM clientSizeParam(HWND window) {
    int width = 0;
    int height = 0;
    SDL_GetWindowSize(window->sdl, &width, &height);
    return MAKELPARAM(static_cast<WORD>(width), static_cast<WORD>(height));
}

WPARAM sizeKindParam(HWND window) {
    if (isMinimised(window)) {
        return SIZE_MINIMIZED;
    }
    return (SDL_GetWindowFlags(window->sdl) & SDL_WINDOW_MAXIMIZED) != 0 ? SIZE_MAXIMIZED
                                                                         : SIZE_RESTORED;
}

// The high word says whether the window is minimised: WA_ACTIVE on a minimised one gives 0x10001.
WPARAM activateParam(WORD state, HWND window) {
    return MAKEWPARAM(state, isMinimised(window) ? 1 : 0);
}

} // namespace sdl

SDL_Window* sdlWindowOf(HWND window) {
    return sdl::isLiveWindow(window) ? window->sdl : nullptr;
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
    // The first free slot ends the search: as slots fill in order, the resource cannot be in a
    // later one.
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

// The video is started only once the class is otherwise acceptable. The result is the count after
// adding, so success is never 0.
ATOM RegisterClassA(const WNDCLASSA* windowClass) {
    if (windowClass == nullptr || windowClass->lpszClassName == nullptr ||
        findClass(windowClass->lpszClassName) != nullptr || !sdl::ensureVideo()) {
        return 0;
    }
    g_classes.push_back(RegisteredClass{windowClass->lpszClassName, *windowClass});
    return static_cast<ATOM>(g_classes.size());
}

BOOL UnregisterClassA(const char* className, HINSTANCE) {
    for (auto it = g_classes.begin(); it != g_classes.end(); ++it) {
        if (it->name == className) {
            // A window's record keeps its procedure but not its class, so classes that share a
            // procedure hold each other registered.
            for (PlatformWindow* live : sdl::g_windows) {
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

// The rectangle stays as it is: SDL takes a window's size as its client area, so no frame has to
// be added.
BOOL AdjustWindowRectEx(RECT* rect, DWORD, BOOL, DWORD) {
    return rect != nullptr;
}

HWND CreateWindowExA(DWORD, const char* className, const char* title, DWORD style, int x, int y,
                     int width, int height, HWND, void*, HINSTANCE, void*) {
    const RegisteredClass* registered = className ? findClass(className) : nullptr;
    if (registered == nullptr || width <= 0 || height <= 0 || !sdl::ensureVideo()) {
        return nullptr;
    }
    const bool popup = (style & WS_POPUP) != 0;
    // Only a popup can take the accepted display mode; without one it is a plain borderless
    // window.
    const SDL_DisplayMode* mode = popup ? sdl::fullscreenMode() : nullptr;
    const bool fullscreen = mode != nullptr;
    Uint32 flags = SDL_WINDOW_HIDDEN;
    flags |= popup ? SDL_WINDOW_BORDERLESS : SDL_WINDOW_RESIZABLE;
    if (fullscreen) {
        flags |= SDL_WINDOW_FULLSCREEN;
        // The mode changes as the window is shown.
        sdl::keepDesktopMode();
    }
    // SDL picks the visual while it makes the window, so attributes set later would not count for
    // it.
    sdl::setGlAttributes();
    SDL_Window* sdl =
        SDL_CreateWindow(title ? title : "", x, y, width, height, flags | SDL_WINDOW_OPENGL);
    // Noted before the second attempt, which may yield a window without GL.
    const bool glVisual = sdl != nullptr;
    if (sdl == nullptr) {
        // SDL refuses a GL window where the server has no GLX or no visual that fits; the
        // window itself can still be had, and ChoosePixelFormat then finds no format for it.
        sdl = SDL_CreateWindow(title ? title : "", x, y, width, height, flags);
    }
    if (sdl == nullptr) {
        return nullptr;
    }
    // No record exists yet, so on failure only the SDL window has to be undone.
    if (fullscreen && SDL_SetWindowDisplayMode(sdl, mode) != 0) {
        SDL_DestroyWindow(sdl);
        return nullptr;
    }
    auto* window = new PlatformWindow{
        sdl, SDL_GetWindowID(sdl), registered->windowClass.lpfnWndProc, fullscreen, glVisual, {}};
    // The device context points back to its own record, so it is filled in once that has an
    // address.
    window->dc = PlatformDeviceContext{window, 0};
    if (registered->windowClass.hIcon != nullptr) {
        if (SDL_Surface* icon = iconSurface(*registered->windowClass.hIcon->resource)) {
            SDL_SetWindowIcon(sdl, icon);
            SDL_FreeSurface(icon);
        }
    }
    // Listed before the first message, so that the procedure can already use the handle in calls
    // that check it.
    sdl::g_windows.push_back(window);
    sendMessage(window, WM_SIZE, 0,
                MAKELPARAM(static_cast<WORD>(width), static_cast<WORD>(height)));
    return window;
}

BOOL ShowWindow(HWND window, int) {
    if (!sdl::isLiveWindow(window)) {
        return FALSE;
    }
    SDL_ShowWindow(window->sdl);
    SDL_RaiseWindow(window->sdl);
    // Shown and activated, the window has the keyboard.
    sdl::giveKeyboardTo(window);
    sendMessage(window, WM_ACTIVATE, sdl::activateParam(WA_ACTIVE, window), 0);
    // The size is asked of SDL again, as showing the window may have changed it.
    sendMessage(window, WM_SIZE, sdl::sizeKindParam(window), sdl::clientSizeParam(window));
    return TRUE;
}

// The order matters: the context is released and pending events are read while SDL still knows the
// window, and the record is freed last because the steps before it use it.
BOOL DestroyWindow(HWND window) {
    if (!sdl::isLiveWindow(window)) {
        return FALSE;
    }
    sdl::releaseCurrentOf(window);
    sdl::takeInEventsOf(window);
    for (auto it = sdl::g_windows.begin(); it != sdl::g_windows.end(); ++it) {
        if (*it == window) {
            sdl::g_windows.erase(it);
            break;
        }
    }
    // Messages still queued for the window die with it, but for its unread keyboard input.
    sdl::dropMessagesOf(window);
    SDL_DestroyWindow(window->sdl);
    delete window;
    return TRUE;
}

// Null before the video starts, when no window has the focus, or when the focused one is no longer
// listed.
HWND GetFocus() {
    if (!sdl::videoReady()) {
        return nullptr;
    }
    SDL_Window* focused = SDL_GetKeyboardFocus();
    return focused ? sdl::windowForSdlId(SDL_GetWindowID(focused)) : nullptr;
}
