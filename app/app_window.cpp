// The demo window, its device context, pixel format and OpenGL rendering context.
#include "app/app_window.h"

#include "app/app_resource_ids.h"
#include "app/main_loop.h"
#include "scene/frame_state.h"
#include "scene/scene.h"

HINSTANCE g_hInstance = nullptr;
HWND g_hWnd = nullptr;
HDC g_hDC = nullptr;
HGLRC g_hRC = nullptr;
// Held as 0 or 1, so that a mode switch can flip it by subtraction. destroyAppWindow reads it to
// decide whether the display must be restored, so it has to describe the window being torn down
// and may change only after that.
int g_fullscreen = 0;

const char* const kWindowTitle = "Kavrion Dynamic CubeEnvMapping";

void (*g_startUpMark)(StartUpMark mark) = nullptr;

namespace {

const char* const kClassName = "KavrionWindowClass";

// Filled once, by the first call that gets past window creation, and reused afterwards.
PIXELFORMATDESCRIPTOR g_pixelFormat;
bool g_pixelFormatFilled = false;

void markStartUp(StartUpMark mark) {
    if (g_startUpMark != nullptr) {
        g_startUpMark(mark);
    }
}

void showError(const char* text, const char* caption) {
    MessageBoxA(nullptr, text, caption, MB_OK | MB_ICONERROR);
}

// Needs g_hInstance set first. CS_OWNDC gives the window a device context of its own, so g_hDC and
// the pixel format set on it last until destroyAppWindow.
bool registerWindowClass() {
    WNDCLASSA windowClass{};
    windowClass.style = CS_HREDRAW | CS_VREDRAW | CS_OWNDC;
    windowClass.lpfnWndProc = mainWindowProc;
    windowClass.cbClsExtra = 0;
    windowClass.cbWndExtra = 0;
    windowClass.hInstance = g_hInstance;
    windowClass.hIcon = LoadIconA(g_hInstance, MAKEINTRESOURCEA(IDI_APP_ICON));
    windowClass.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    // With no background brush Windows does not erase the client area, which OpenGL paints in
    // full; a brush would flicker through on resizing.
    windowClass.hbrBackground = nullptr;
    windowClass.lpszMenuName = nullptr;
    windowClass.lpszClassName = kClassName;
    return RegisterClassA(&windowClass) != 0;
}

// The mode change is temporary: CDS_FULLSCREEN does not store it, and destroyAppWindow goes back
// to the stored mode. False leaves the display as it was.
bool changeToFullscreen(int width, int height, int bits) {
    DEVMODEA mode{};
    mode.dmSize = sizeof(DEVMODEA);
    // Windows looks only at the members flagged here; the refresh rate, for one, is left to the
    // driver.
    mode.dmFields = DM_BITSPERPEL | DM_PELSWIDTH | DM_PELSHEIGHT;
    mode.dmBitsPerPel = static_cast<DWORD>(bits);
    mode.dmPelsWidth = static_cast<DWORD>(width);
    mode.dmPelsHeight = static_cast<DWORD>(height);
    return ChangeDisplaySettingsA(&mode, CDS_FULLSCREEN) == DISP_CHANGE_SUCCESSFUL;
}

void fillPixelFormat(int bits) {
    g_pixelFormat = PIXELFORMATDESCRIPTOR{};
    g_pixelFormat.nSize = sizeof(PIXELFORMATDESCRIPTOR);
    g_pixelFormat.nVersion = 1;
    g_pixelFormat.dwFlags = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER;
    g_pixelFormat.iPixelType = PFD_TYPE_RGBA;
    // The member is one byte wide: 32 fits, while 256 would wrap to 0.
    g_pixelFormat.cColorBits = static_cast<BYTE>(bits);
    g_pixelFormat.cAlphaBits = 4;
    g_pixelFormat.cDepthBits = 16;
    g_pixelFormat.iLayerType = PFD_MAIN_PLANE;
}

// Ends a set-up step that failed: everything goes first, then the user is told.
bool failSetup(const char* text) {
    // Works from any stage, as each handle is tested for null before it is released. The message
    // box comes last so that after full screen it appears on the restored desktop with the cursor
    // visible.
    destroyAppWindow();
    showError(text, "Kavrion: Error");
    return false;
}

// Each step rests on the one before: the format is chosen for the device context, must be set
// before a rendering context can be made from it, and OpenGL calls work only once that context is
// current.
bool createRenderingContext() {
    g_hDC = GetDC(g_hWnd);
    if (g_hDC == nullptr) {
        return failSetup("OpenGL Device Context konnte nicht erzeugt werden");
    }
    const int format = ChoosePixelFormat(g_hDC, &g_pixelFormat);
    if (format == 0) {
        return failSetup("Es wurde kein passendes Pixelformat gefunden");
    }
    if (!SetPixelFormat(g_hDC, format, &g_pixelFormat)) {
        return failSetup("Pixelformat konnnte nicht gesetzt werden");
    }
    // Marked after the pixel format work, directly before the request, so that the timed span
    // leaves out window creation.
    markStartUp(StartUpMark::contextRequested);
    g_hRC = wglCreateContext(g_hDC);
    if (g_hRC == nullptr) {
        return failSetup("Es konnte kein OpenGL Rendering Context erzeugt werden");
    }
    if (!wglMakeCurrent(g_hDC, g_hRC)) {
        return failSetup("OpenGl Rendering Context konnte nicht aktiviert werden");
    }
    return true;
}

} // namespace

bool createAppWindow(const char* title, int width, int height, int bits, bool fullscreen) {
    // The scene's size is the asked one until the new window reports its own.
    g_sceneWidth = width;
    g_sceneHeight = height;
    g_fullscreen = fullscreen ? 1 : 0;
    RECT client{0, 0, width, height};

    g_hInstance = GetModuleHandleA(nullptr);
    if (!registerWindowClass()) {
        showError("Fensterklasse konnte nicht registriert werden", "Kavrion: Win Error");
        return false;
    }

    DWORD style = WS_OVERLAPPEDWINDOW;
    DWORD exStyle = WS_EX_APPWINDOW | WS_EX_WINDOWEDGE;
    if (g_fullscreen) {
        if (changeToFullscreen(width, height, bits)) {
            ShowCursor(FALSE);
            style = WS_POPUP;
            exStyle = WS_EX_APPWINDOW;
        } else {
            const int answer =
                MessageBoxA(nullptr, "Vollbild Modus wird nicht unterstützt. Weiter im Fenster ?",
                            "Kavrion: OpenGL", MB_YESNO | MB_ICONEXCLAMATION);
            if (answer != IDYES) {
                return false;
            }
            // From here on it is an ordinary window: the styles keep their windowed values, and
            // destroyAppWindow will neither reset the display nor show a cursor that was never
            // hidden.
            g_fullscreen = 0;
        }
    }

    // Grows the rectangle from the wanted client area to the whole window. Left and top can turn
    // negative, so only differences are used below: a frame of 8 pixels on either side makes 800
    // into -8 to 808, a width of 816. A popup has no frame and keeps its size.
    AdjustWindowRectEx(&client, style, FALSE, exStyle);
    // Messages reach mainWindowProc during this call, before g_hWnd has its value. OpenGL needs
    // both clip styles on its window.
    g_hWnd = CreateWindowExA(exStyle, kClassName, title, style | WS_CLIPSIBLINGS | WS_CLIPCHILDREN,
                             0, 0, client.right - client.left, client.bottom - client.top, nullptr,
                             nullptr, g_hInstance, nullptr);
    if (g_hWnd == nullptr) {
        // Not left in silence: the user would see the program end without a word.
        return failSetup("Fenster konnte nicht erzeugt werden");
    }

    // Later calls keep the colour depth of the first; their own bits value then affects only the
    // full-screen mode.
    if (!g_pixelFormatFilled) {
        fillPixelFormat(bits);
        g_pixelFormatFilled = true;
    }
    if (!createRenderingContext()) {
        return false;
    }

    ShowWindow(g_hWnd, SW_SHOW);
    resizeScene(width, height);
    markStartUp(StartUpMark::rendererStarting);
    initRenderer();
    markStartUp(StartUpMark::rendererReady);
    return true;
}

// Undoes createAppWindow in reverse: context, device context, window, class. A failed release is
// reported and the rest still goes on, and each handle is set to null so that it is not released
// twice.
void destroyAppWindow() {
    // Before the context is unbound, since OpenGL objects can be deleted only while one is
    // current.
    releaseScene();
    if (g_fullscreen) {
        ChangeDisplaySettingsA(nullptr, 0);
        // ShowCursor keeps a counter, so this call has to match the single hiding one in
        // createAppWindow.
        ShowCursor(TRUE);
    }
    const char* const caption = "Kavrion: OGL Error";
    if (g_hRC != nullptr) {
        if (!wglMakeCurrent(nullptr, nullptr)) {
            showError("DC/RC konnte nicht freigegeben werden", caption);
        }
        if (!wglDeleteContext(g_hRC)) {
            showError("Rendering Context konnte nicht freigegeben werden", caption);
        }
        g_hRC = nullptr;
    }
    if (g_hDC != nullptr) {
        if (!ReleaseDC(g_hWnd, g_hDC)) {
            showError("Device Context konnte nicht freigegeben werden", caption);
        }
        g_hDC = nullptr;
    }
    if (g_hWnd != nullptr) {
        if (!DestroyWindow(g_hWnd)) {
            showError("HWND konnte nicht freigegeben werden", caption);
        }
        g_hWnd = nullptr;
    }
    // Possible only when no window of the class is left. It is also needed for a mode switch,
    // which registers the same name again and would fail if it still existed.
    if (!UnregisterClassA(kClassName, g_hInstance)) {
        showError("Regsitrierung der Fensterklasse konnte nicht rückgängig gemacht werden",
                  caption);
    }
}
