// The thread's message queue as Win32 keeps it, for the SDL backend and the scripted twin
// (message_queue.h says its rules).
#include "platform/queue/message_queue.h"

namespace {

// A queued message. Keyboard input whose window has gone waits, with no window, for the window
// that next has the keyboard.
struct Entry {
    MSG message;
    bool awaitsKeyboard;
};

constexpr int kQueueSize = 256;
Entry g_queue[kQueueSize];
int g_queueHead = 0;
int g_queueCount = 0;
bool g_quitPosted = false;
int g_quitCode = 0;
HWND g_keyboardWindow = nullptr;

Entry& queued(int position) {
    return g_queue[(g_queueHead + position) % kQueueSize];
}

void push(const Entry& entry) {
    if (g_queueCount == kQueueSize) {
        return;
    }
    queued(g_queueCount) = entry;
    ++g_queueCount;
}

void removeAt(int position) {
    if (position == 0) {
        g_queueHead = (g_queueHead + 1) % kQueueSize;
        --g_queueCount;
        return;
    }
    for (int i = position; i + 1 < g_queueCount; ++i) {
        queued(i) = queued(i + 1);
    }
    --g_queueCount;
}

bool isDead(const Entry& entry) {
    return entry.message.hwnd == nullptr && !entry.awaitsKeyboard;
}

// Win32's keyboard input: what the thread's input queue holds for the window with the keyboard.
bool isKeyboardInput(UINT message) {
    return message == WM_KEYDOWN || message == WM_KEYUP;
}

} // namespace

namespace queue {

void postMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    push(Entry{MSG{window, message, wParam, lParam}, false});
}

void postKeyboardInput(UINT message, WPARAM wParam, LPARAM lParam) {
    push(Entry{MSG{g_keyboardWindow, message, wParam, lParam}, g_keyboardWindow == nullptr});
}

void giveKeyboardTo(HWND window) {
    g_keyboardWindow = window;
    for (int i = 0; i < g_queueCount; ++i) {
        Entry& entry = queued(i);
        if (entry.awaitsKeyboard) {
            entry = Entry{
                MSG{window, entry.message.message, entry.message.wParam, entry.message.lParam},
                false};
        }
    }
}

void dropMessagesOf(HWND window) {
    if (g_keyboardWindow == window) {
        g_keyboardWindow = nullptr;
    }
    for (int i = 0; i < g_queueCount; ++i) {
        Entry& entry = queued(i);
        if (entry.message.hwnd == window) {
            entry.message.hwnd = nullptr;
            entry.awaitsKeyboard = isKeyboardInput(entry.message.message);
        }
    }
    if (g_keyboardWindow != nullptr) {
        giveKeyboardTo(g_keyboardWindow);
    }
}

void postQuit(int exitCode) {
    g_quitPosted = true;
    g_quitCode = exitCode;
}

bool peek(MSG* message, UINT removeFlags) {
    int position = 0;
    while (position < g_queueCount) {
        const Entry entry = queued(position);
        // A message of a window that is gone goes, even from a look that removes nothing;
        // keyboard input that waits for a window stays, and the look goes on past it.
        if (isDead(entry)) {
            removeAt(position);
            continue;
        }
        if (entry.awaitsKeyboard) {
            ++position;
            continue;
        }
        if (removeFlags & PM_REMOVE) {
            removeAt(position);
        }
        *message = entry.message;
        return true;
    }
    if (g_quitPosted) {
        *message = MSG{nullptr, WM_QUIT, static_cast<WPARAM>(g_quitCode), 0};
        if (removeFlags & PM_REMOVE) {
            g_quitPosted = false;
        }
        return true;
    }
    return false;
}

bool messageWaiting() {
    for (int i = 0; i < g_queueCount; ++i) {
        if (queued(i).message.hwnd != nullptr) {
            return true;
        }
    }
    return g_quitPosted;
}

void clear() {
    g_queueHead = 0;
    g_queueCount = 0;
    g_quitPosted = false;
    g_quitCode = 0;
    g_keyboardWindow = nullptr;
}

} // namespace queue
