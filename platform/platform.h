// The operating-system services the demo is written against.
//
// The shell, the textures and the scene are written in the style of a Win32/WGL program: a
// window class, a message queue polled with PeekMessageA, a device context with a pixel format,
// a rendering context made current with wglMakeCurrent, modal message boxes and the millisecond
// tick count. This header declares those services with types and constants of our own; the
// backends provide them:
//   platform_sdl.cpp         windows, messages, display modes, contexts (SDL2)
//   platform_sdl_msgbox.cpp  modal message boxes (SDL2)
//   platform_clock.cpp       GetTickCount (the system's monotonic clock)
//   platform_exit.cpp        platformExit (the C run-time's exit)
//   script_*.cpp             the scripted twin of all of these, for tests
// Only the backends know SDL.
#pragma once

#include <cstdint>

// ---- Basic types -------------------------------------------------------------------------------

using BOOL = int;
using BYTE = std::uint8_t;
using WORD = std::uint16_t;
using DWORD = std::uint32_t;
using LONG = std::int32_t;
using UINT = unsigned int;
using ATOM = std::uint16_t;
using WPARAM = std::uintptr_t;
using LPARAM = std::intptr_t;
using LRESULT = std::intptr_t;

struct PlatformModule;
struct PlatformIcon;
struct PlatformCursor;
struct PlatformWindow;
struct PlatformDeviceContext;
struct PlatformRenderContext;
using HINSTANCE = PlatformModule*;
using HICON = PlatformIcon*;
using HCURSOR = PlatformCursor*;
using HWND = PlatformWindow*;
using HDC = PlatformDeviceContext*;
using HGLRC = PlatformRenderContext*;

using WNDPROC = LRESULT (*)(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

constexpr BOOL FALSE = 0;
constexpr BOOL TRUE = 1;

constexpr WORD loWord(std::uintptr_t value) {
    return static_cast<WORD>(value & 0xFFFF);
}
constexpr WORD hiWord(std::uintptr_t value) {
    return static_cast<WORD>((value >> 16) & 0xFFFF);
}
constexpr std::uintptr_t makeLong(WORD low, WORD high) {
    return static_cast<std::uintptr_t>(low) | (static_cast<std::uintptr_t>(high) << 16);
}

// Resource names are either text or a small integer smuggled in a pointer, as on Win32.
inline const char* makeIntResource(WORD id) {
    return reinterpret_cast<const char*>(static_cast<std::uintptr_t>(id));
}
inline bool isIntResource(const char* name) {
    return (reinterpret_cast<std::uintptr_t>(name) >> 16) == 0;
}

struct RECT {
    LONG left;
    LONG top;
    LONG right;
    LONG bottom;
};

struct MSG {
    HWND hwnd;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};

struct WNDCLASSA {
    UINT style;
    WNDPROC lpfnWndProc;
    int cbClsExtra;
    int cbWndExtra;
    HINSTANCE hInstance;
    HICON hIcon;
    HCURSOR hCursor;
    void* hbrBackground;
    const char* lpszMenuName;
    const char* lpszClassName;
};

// The display-mode record, in the 148-byte layout the program declares. Only the size, the
// field mask and the three mode fields are read; the rest is there to keep the layout.
struct DEVMODEA {
    char dmDeviceName[32];
    WORD dmSpecVersion;
    WORD dmDriverVersion;
    WORD dmSize;
    WORD dmDriverExtra;
    DWORD dmFields;
    BYTE dmPrinterFields[60]; // position, orientation, paper and form fields: unused
    DWORD dmBitsPerPel;
    DWORD dmPelsWidth;
    DWORD dmPelsHeight;
    DWORD dmDisplayFlags;
    DWORD dmDisplayFrequency;
    DWORD dmColourManagementFields[6]; // unused
};
static_assert(sizeof(DEVMODEA) == 148, "display-mode record layout");

struct PIXELFORMATDESCRIPTOR {
    WORD nSize;
    WORD nVersion;
    DWORD dwFlags;
    BYTE iPixelType;
    BYTE cColorBits;
    BYTE cRedBits;
    BYTE cRedShift;
    BYTE cGreenBits;
    BYTE cGreenShift;
    BYTE cBlueBits;
    BYTE cBlueShift;
    BYTE cAlphaBits;
    BYTE cAlphaShift;
    BYTE cAccumBits;
    BYTE cAccumRedBits;
    BYTE cAccumGreenBits;
    BYTE cAccumBlueBits;
    BYTE cAccumAlphaBits;
    BYTE cDepthBits;
    BYTE cStencilBits;
    BYTE cAuxBuffers;
    BYTE iLayerType;
    BYTE bReserved;
    DWORD dwLayerMask;
    DWORD dwVisibleMask;
    DWORD dwDamageMask;
};
static_assert(sizeof(PIXELFORMATDESCRIPTOR) == 40, "pixel format descriptor layout");

// ---- Constants ---------------------------------------------------------------------------------

// Window messages.
constexpr UINT WM_SIZE = 0x0005;
constexpr UINT WM_ACTIVATE = 0x0006;
constexpr UINT WM_CLOSE = 0x0010;
constexpr UINT WM_QUIT = 0x0012;
constexpr UINT WM_KEYDOWN = 0x0100;
constexpr UINT WM_KEYUP = 0x0101;

// Low word of WM_ACTIVATE's wParam.
constexpr WORD WA_INACTIVE = 0;
constexpr WORD WA_ACTIVE = 1;

// Virtual-key codes (letters and digits are their upper-case ASCII codes).
constexpr WPARAM VK_BACK = 0x08;
constexpr WPARAM VK_TAB = 0x09;
constexpr WPARAM VK_RETURN = 0x0D;
constexpr WPARAM VK_SHIFT = 0x10;
constexpr WPARAM VK_CONTROL = 0x11;
constexpr WPARAM VK_MENU = 0x12;
constexpr WPARAM VK_PAUSE = 0x13;
constexpr WPARAM VK_CAPITAL = 0x14;
constexpr WPARAM VK_ESCAPE = 0x1B;
constexpr WPARAM VK_SPACE = 0x20;
constexpr WPARAM VK_PRIOR = 0x21;
constexpr WPARAM VK_NEXT = 0x22;
constexpr WPARAM VK_END = 0x23;
constexpr WPARAM VK_HOME = 0x24;
constexpr WPARAM VK_LEFT = 0x25;
constexpr WPARAM VK_UP = 0x26;
constexpr WPARAM VK_RIGHT = 0x27;
constexpr WPARAM VK_DOWN = 0x28;
constexpr WPARAM VK_INSERT = 0x2D;
constexpr WPARAM VK_DELETE = 0x2E;
constexpr WPARAM VK_NUMPAD0 = 0x60;
constexpr WPARAM VK_MULTIPLY = 0x6A;
constexpr WPARAM VK_ADD = 0x6B;
constexpr WPARAM VK_SUBTRACT = 0x6D;
constexpr WPARAM VK_DECIMAL = 0x6E;
constexpr WPARAM VK_DIVIDE = 0x6F;
constexpr WPARAM VK_F1 = 0x70;
constexpr WPARAM VK_F8 = 0x77;
constexpr WPARAM VK_F12 = 0x7B;

// Class styles.
constexpr UINT CS_VREDRAW = 0x0001;
constexpr UINT CS_HREDRAW = 0x0002;
constexpr UINT CS_OWNDC = 0x0020;

// Window styles.
constexpr DWORD WS_POPUP = 0x80000000u;
constexpr DWORD WS_VISIBLE = 0x10000000u;
constexpr DWORD WS_CLIPSIBLINGS = 0x04000000u;
constexpr DWORD WS_CLIPCHILDREN = 0x02000000u;
constexpr DWORD WS_OVERLAPPEDWINDOW = 0x00CF0000u;
constexpr DWORD WS_EX_WINDOWEDGE = 0x00000100u;
constexpr DWORD WS_EX_APPWINDOW = 0x00040000u;

constexpr int SW_SHOW = 5;
constexpr UINT PM_REMOVE = 0x0001;

// Display modes.
constexpr DWORD CDS_FULLSCREEN = 0x00000004u;
constexpr LONG DISP_CHANGE_SUCCESSFUL = 0;
constexpr LONG DISP_CHANGE_FAILED = -1;
constexpr LONG DISP_CHANGE_BADMODE = -2;
constexpr DWORD DM_BITSPERPEL = 0x00040000u;
constexpr DWORD DM_PELSWIDTH = 0x00080000u;
constexpr DWORD DM_PELSHEIGHT = 0x00100000u;

// Pixel formats.
constexpr DWORD PFD_DOUBLEBUFFER = 0x00000001u;
constexpr DWORD PFD_DRAW_TO_WINDOW = 0x00000004u;
constexpr DWORD PFD_SUPPORT_OPENGL = 0x00000020u;
constexpr BYTE PFD_TYPE_RGBA = 0;
constexpr BYTE PFD_MAIN_PLANE = 0;

// Message boxes.
constexpr UINT MB_OK = 0x00000000u;
constexpr UINT MB_YESNO = 0x00000004u;
constexpr UINT MB_ICONERROR = 0x00000010u;
constexpr UINT MB_ICONEXCLAMATION = 0x00000030u;
constexpr UINT MB_TYPEMASK = 0x0000000Fu;
constexpr UINT MB_ICONMASK = 0x000000F0u;
constexpr int IDOK = 1;
constexpr int IDYES = 6;
constexpr int IDNO = 7;

// The stock arrow cursor.
constexpr WORD IDC_ARROW_ID = 32512;
inline const char* idcArrow() {
    return makeIntResource(IDC_ARROW_ID);
}

// ---- Services ----------------------------------------------------------------------------------

// The program's icon resources, compiled into it like a resource script (shell/app_icon.cpp):
// a picture of palette indices, one hexadecimal digit per pixel, top row first.
struct IconResource {
    WORD id;
    int width;
    int height;
    const BYTE (*palette)[3]; // red, green, blue
    const char* const* rows;
};
const IconResource* findIconResource(WORD id);

// Module and resources. The program's one icon is resource 101.
HINSTANCE GetModuleHandleA(const char* moduleName);
HICON LoadIconA(HINSTANCE module, const char* name);
HCURSOR LoadCursorA(HINSTANCE module, const char* name);

// Window classes: non-zero on success.
ATOM RegisterClassA(const WNDCLASSA* windowClass);
BOOL UnregisterClassA(const char* className, HINSTANCE module);

// Display mode. With CDS_FULLSCREEN: DISP_CHANGE_SUCCESSFUL only when the display offers exactly
// the asked width and height at 32-bit colour, never a different mode. With a null record: back
// to the desktop mode. The desktop mode also comes back when the process ends.
LONG ChangeDisplaySettingsA(DEVMODEA* mode, DWORD flags);

// Cursor visibility, a counted pair: hidden while the count is below zero.
int ShowCursor(BOOL show);

// Windows. The window frame lies outside the client area and is drawn by the window manager, so
// AdjustWindowRectEx leaves the rectangle as it is and CreateWindowExA's size is the client size.
// CreateWindowExA, ShowWindow and DestroyWindow send messages to the window procedure before
// they return (WM_SIZE on creation, WM_ACTIVATE and WM_SIZE on showing). A display without
// OpenGL still gets its window; ChoosePixelFormat then finds no format for it. An interrupt,
// termination or hang-up signal (SIGINT, SIGTERM, SIGHUP) reaches the newest window as
// WM_CLOSE (with no window, the quit message) the next time the queue is looked at.
BOOL AdjustWindowRectEx(RECT* rect, DWORD style, BOOL hasMenu, DWORD exStyle);
HWND CreateWindowExA(DWORD exStyle, const char* className, const char* title, DWORD style, int x,
                     int y, int width, int height, HWND parent, void* menu, HINSTANCE module,
                     void* createParam);
BOOL ShowWindow(HWND window, int showCommand);
BOOL DestroyWindow(HWND window);
HWND GetFocus();

// Device context, pixel format, buffer swap.
HDC GetDC(HWND window);
int ReleaseDC(HWND window, HDC dc);
int ChoosePixelFormat(HDC dc, const PIXELFORMATDESCRIPTOR* descriptor);
BOOL SetPixelFormat(HDC dc, int format, const PIXELFORMATDESCRIPTOR* descriptor);
BOOL SwapBuffers(HDC dc);

// OpenGL rendering contexts: one thread, a new context shares nothing with an earlier one.
HGLRC wglCreateContext(HDC dc);
BOOL wglMakeCurrent(HDC dc, HGLRC context);
BOOL wglDeleteContext(HGLRC context);
HGLRC wglGetCurrentContext();

// The message queue: PeekMessageA never waits. WaitMessage does: it returns once a message is
// in the queue (one PeekMessageA would give, the quit message included), at once if one is
// there already; FALSE, without waiting, when the process has no queue to wait on. The signals
// that end the program as a close request (SIGINT, SIGTERM) wake it with that request.
BOOL PeekMessageA(MSG* message, HWND window, UINT filterMin, UINT filterMax, UINT removeFlags);
BOOL WaitMessage();
BOOL TranslateMessage(const MSG* message);
LRESULT DispatchMessageA(const MSG* message);
void PostQuitMessage(int exitCode);
LRESULT DefWindowProcA(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// A modal message box; returns IDOK, IDYES or IDNO.
int MessageBoxA(HWND owner, const char* text, const char* caption, UINT type);

// Milliseconds since system start, truncated to 32 bits, read afresh at every call.
DWORD GetTickCount();

// Ends the process through the C run-time's exit: the static objects are destroyed first.
[[noreturn]] void platformExit(int exitCode);
