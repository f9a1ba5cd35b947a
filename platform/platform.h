// The operating-system services the demo is written against: Win32's, and three of our own.
//
// The app, the scene and the textures are written as a Win32/WGL program: a window class, a
// message queue polled with PeekMessageA, a device context with a pixel format, a rendering
// context made current with wglMakeCurrent, modal message boxes and the millisecond tick count.
// On Windows this header is <windows.h> itself, included in one place with the settings the
// program needs and its name clashes handled (platform/win32/win32_api.h). Elsewhere
// platform/platform_types.h brings the same types, constants and macros under Win32's names,
// and the services are declared below. What the comments say is what the program relies on,
// on every system.
//
// Every backend provides these Win32 services:
//   module, resources     GetModuleHandleA, LoadIconA, LoadCursorA
//   window classes        RegisterClassA, UnregisterClassA
//   display mode, cursor  ChangeDisplaySettingsA, ShowCursor
//   windows               AdjustWindowRectEx, CreateWindowExA, ShowWindow, DestroyWindow, GetFocus
//   device contexts       GetDC, ReleaseDC, ChoosePixelFormat, SetPixelFormat, SwapBuffers
//   rendering contexts    wglCreateContext, wglMakeCurrent, wglDeleteContext, wglGetCurrentContext
//   message queue         PeekMessageA, WaitMessage, TranslateMessage, DispatchMessageA,
//                         PostQuitMessage, DefWindowProcA
//   message boxes         MessageBoxA
//   clock                 GetTickCount
// and, at the end of this header, three of ours that are not Win32's: platformExit and the file
// read of the image loader, which every backend provides, and the icon table, which the program
// provides (app/app_icon.cpp) and the backends without a resource compiler read.
//
// The backends, chosen in platform/CMakeLists.txt with one block per operating system:
//   platform/sdl/     windows, messages, display modes, contexts, message boxes (SDL2)
//   platform/posix/   GetTickCount (the system's monotonic clock), the file read, and the
//                     standard streams at start (a closed one is opened on /dev/null)
//   platform/crt/     platformExit (the C run-time's exit)
//   platform/script/  the scripted twin of all of these, for tests
//   platform/win32/   the Windows side: the real API, and so little of our own
// and, shared by the SDL backend and the twin or the benchmark:
//   platform/queue/     the message queue's rules, which the twin keeps as the SDL backend does
//   platform/llvmpipe/  llvmpipe's render threads, chosen as the SDL backend's video starts
// Only platform/ knows SDL, POSIX and the C run-time.
#pragma once

#include <cstddef>
#include <cstdint>

#if defined(_WIN32)
#include "platform/win32/win32_api.h"
#else
#include "platform/platform_types.h"

// ---- Win32's services (on Windows, <windows.h> declares them) ------------------------------

// Module and resources. Only the program's own module is asked for (a null name). The program
// has one icon resource; LoadCursorA gives only the stock arrow (null module, IDC_ARROW).
HINSTANCE GetModuleHandleA(const char* moduleName);
HICON LoadIconA(HINSTANCE module, const char* name);
HCURSOR LoadCursorA(HINSTANCE module, const char* name);

// Window classes: non-zero on success. A class cannot be unregistered while a window of it lives.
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
// OpenGL still gets its window; ChoosePixelFormat then finds no format for it. The signals
// that end the program, interrupt, termination, hang-up and quit (SIGINT, SIGTERM, SIGHUP,
// SIGQUIT), each reach the newest window as WM_CLOSE (with no window, the quit message) the
// next time the queue is looked at.
BOOL AdjustWindowRectEx(RECT* rect, DWORD style, BOOL hasMenu, DWORD exStyle);
HWND CreateWindowExA(DWORD exStyle, const char* className, const char* title, DWORD style, int x,
                     int y, int width, int height, HWND parent, void* menu, HINSTANCE module,
                     void* createParam);
BOOL ShowWindow(HWND window, int showCommand);
BOOL DestroyWindow(HWND window);
// The window that has the keyboard focus, or null: the owner of the image loader's box.
HWND GetFocus();

// Device context, pixel format, buffer swap. A window of a CS_OWNDC class has one device
// context for its whole life: GetDC gives it and ReleaseDC gives it back. Its pixel format is
// set once; SwapBuffers shows the back buffer of the window's double-buffered format.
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
// that end the program (see the windows above) wake it with their close request.
// The order of the messages, the quit message last and which messages PeekMessageA may give are
// Win32's rules, written out once for the SDL backend and the twin in platform/queue/.
BOOL PeekMessageA(MSG* message, HWND window, UINT filterMin, UINT filterMax, UINT removeFlags);
BOOL WaitMessage();
BOOL TranslateMessage(const MSG* message);
LRESULT DispatchMessageA(const MSG* message);
void PostQuitMessage(int exitCode);
LRESULT DefWindowProcA(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// A modal message box; returns IDOK, IDYES or IDNO. After a signal that ends the program, until
// the queue is looked at, no box is shown, and one that is up is closed: either answers as a
// box closed through the window manager, IDNO where it asks yes or no, IDOK otherwise.
int MessageBoxA(HWND owner, const char* text, const char* caption, UINT type);

// Milliseconds since system start, truncated to 32 bits (it wraps after about 49.7 days), read
// afresh at every call. For the animation, which is a function of it; not for measuring time.
DWORD GetTickCount();
#endif

// ---- Ours, on every system ---------------------------------------------------------------------

// Ends the process through the C run-time's exit: the static objects are destroyed first.
[[noreturn]] void platformExit(int exitCode);

// A file opened for reading only, with read sharing, for the image loader: handle is the
// system's (a descriptor or a HANDLE), size the file's size when it was opened.
struct ReadableFile {
    std::intptr_t handle;
    std::uint64_t size;
};
// Opens a regular, non-empty file; false for anything else (missing, unreadable, empty, a
// folder or a device). It never waits: a named pipe with no writer is refused at once.
bool openFileForReading(const char* path, ReadableFile* file);
// Reads up to length bytes from offset into buffer and gives how many were read: fewer only at
// the end of the file (which may have shrunk since it was opened) or after a read error, which
// sets *failed.
std::size_t readFileAt(const ReadableFile& file, std::uint64_t offset, unsigned char* buffer,
                       std::size_t length, bool* failed);
void closeFileForReading(const ReadableFile& file);

// The program's icon resources, compiled into it as a resource script would be (app/app_icon.cpp)
// and read by the backends' LoadIconA: a picture of palette indices, one hexadecimal digit per
// pixel, top row first. Null for an id the program does not have.
struct IconResource {
    WORD id;
    int width;
    int height;
    const BYTE (*palette)[3]; // red, green, blue
    const char* const* rows;
};
const IconResource* findIconResource(WORD id);
