// The entry point, the window procedure and the main loop.
#include "app/main_loop.h"

#include "app/app_window.h"
#include "scene/scene.h"

unsigned char g_keyDown[256];
unsigned char g_keyPressed[256];
int g_windowActive = 1;

namespace {

// Switches between window and full screen: every switch, in either direction, is 640 x 480.
bool switchDisplayMode() {
    destroyAppWindow();
    g_fullscreen = 1 - g_fullscreen;
    return createAppWindow(kWindowTitle, 640, 480, 32, g_fullscreen != 0);
}

void setKey(WPARAM virtualKey, unsigned char down) {
    if (virtualKey >= sizeof g_keyDown) {
        return;
    }
    g_keyDown[virtualKey] = down;
    // Escape is not looked at while the window is minimised: a press then counts only if the
    // key is still down when the window comes back, as the key table alone would say.
    if (down && (virtualKey != VK_ESCAPE || g_windowActive)) {
        g_keyPressed[virtualKey] = 1;
    }
}

// A window manager may take the focus away before it minimises the window (Wine under X does),
// so that no activation message carries the minimised flag: the size message's kind tells it
// too. Other kinds (another window maximised or restored) say nothing about this one.
void noteSizeKind(WPARAM kind) {
    if (kind == SIZE_MINIMIZED) {
        g_windowActive = 0;
    } else if (kind == SIZE_RESTORED || kind == SIZE_MAXIMIZED) {
        g_windowActive = 1;
    }
}

// Down now, or pressed since the loop last looked: a press and its release that wait in the
// queue together are both handled before the look, and the press must not go unseen.
bool keyPressedOrDown(WPARAM virtualKey) {
    return g_keyDown[virtualKey] != 0 || g_keyPressed[virtualKey] != 0;
}

} // namespace

void drawFrame() {
    renderScene();
}

LRESULT CALLBACK mainWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_SIZE:
        noteSizeKind(wParam);
        resizeScene(LOWORD(static_cast<std::uintptr_t>(lParam)),
                    HIWORD(static_cast<std::uintptr_t>(lParam)));
        return 0;
    case WM_ACTIVATE:
        // Only minimising stops the drawing; losing the focus to another program does not.
        g_windowActive = HIWORD(wParam) == 0 ? 1 : 0;
        return 0;
    case WM_CLOSE:
        PostQuitMessage(0);
        return 0;
    case WM_KEYDOWN:
        setKey(wParam, 1);
        return 0;
    case WM_KEYUP:
        setKey(wParam, 0);
        return 0;
    default:
        return DefWindowProcA(window, message, wParam, lParam);
    }
}

int WINAPI WinMain(HINSTANCE, HINSTANCE, char*, int) {
    if (!createAppWindow(kWindowTitle, 800, 600, 32, false)) {
        return 0;
    }
    MSG message{};
    // Escape ends the program with 0; a quit message with the code it carries.
    int exitCode = 0;
    bool ending = false;
    while (!ending) {
        if (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
            if (message.message == WM_QUIT) {
                exitCode = static_cast<int>(message.wParam);
                break;
            }
            TranslateMessage(&message);
            DispatchMessageA(&message);
            continue;
        }
        if (g_windowActive) {
            if (keyPressedOrDown(VK_ESCAPE)) {
                ending = true;
            } else {
                drawFrame();
                SwapBuffers(g_hDC);
            }
            g_keyPressed[VK_ESCAPE] = 0;
        }
        if (keyPressedOrDown(VK_F8)) {
            g_keyDown[VK_F8] = 0;
            g_keyPressed[VK_F8] = 0;
            if (!switchDisplayMode()) {
                return 0;
            }
        }
        // Minimised, nothing is drawn and only a message can change that: sleep until one
        // comes instead of polling an empty queue at full speed. F8 was looked at above, and a
        // press of it while waiting comes as a message too.
        if (!ending && !g_windowActive) {
            WaitMessage();
        }
    }
    destroyAppWindow();
    return exitCode;
}
