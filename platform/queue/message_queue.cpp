// The thread's message queue as Win32 keeps it, for the SDL backend and the scripted twin
// (message_queue.h says its rules).
#include "platform/queue/message_queue.h"

namespace {

constexpr int kQueueSize = 256;
MSG g_queue[kQueueSize];
int g_queueHead = 0;
int g_queueCount = 0;
bool g_quitPosted = false;
int g_quitCode = 0;

MSG& queued(int position) {
    return g_queue[(g_queueHead + position) % kQueueSize];
}

void dropFront() {
    g_queueHead = (g_queueHead + 1) % kQueueSize;
    --g_queueCount;
}

} // namespace

namespace queue {

void postMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (g_queueCount == kQueueSize) {
        return;
    }
    queued(g_queueCount) = MSG{window, message, wParam, lParam};
    ++g_queueCount;
}

void dropMessagesOf(HWND window) {
    for (int i = 0; i < g_queueCount; ++i) {
        if (queued(i).hwnd == window) {
            queued(i).hwnd = nullptr;
        }
    }
}

void postQuit(int exitCode) {
    g_quitPosted = true;
    g_quitCode = exitCode;
}

bool peek(MSG* message, UINT removeFlags) {
    while (g_queueCount > 0) {
        const MSG next = queued(0);
        // A message of a window that is gone goes, even from a look that removes nothing.
        if (next.hwnd == nullptr || (removeFlags & PM_REMOVE)) {
            dropFront();
        }
        if (next.hwnd == nullptr) {
            continue;
        }
        *message = next;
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
        if (queued(i).hwnd != nullptr) {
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
}

} // namespace queue
