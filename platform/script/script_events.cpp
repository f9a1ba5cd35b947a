// The scripted twin's message queue: the queue's rules are the SDL backend's
// (platform/queue/message_queue.h); the twin adds that a look which finds the queue empty lets
// the scripted input due then arrive, and looks once more.
#include "platform/queue/message_queue.h"
#include "platform/script/script_internal.h"

BOOL PeekMessageA(MSG* message, HWND, UINT, UINT, UINT removeFlags) {
    if (queue::peek(message, removeFlags)) {
        return TRUE;
    }
    script::runDueInput();
    return queue::peek(message, removeFlags) ? TRUE : FALSE;
}

// WaitMessage (logged "WaitMessage") looks at the queue as a poll does: each time it finds the
// queue empty counts as one more empty poll and runs the input due then, and it returns once a
// message is there. When nothing more can come (no input scripted later, the poll limit reached
// or off) it ends the script as the poll limit does.
BOOL WaitMessage() {
    script::record("WaitMessage");
    if (script::shouldFail("WaitMessage")) {
        return FALSE;
    }
    while (!queue::messageWaiting()) {
        if (!script::moreToCome()) {
            script::endStuckScript();
            break;
        }
        script::runDueInput();
    }
    return TRUE;
}

BOOL TranslateMessage(const MSG*) {
    return FALSE;
}

LRESULT DispatchMessageA(const MSG* message) {
    if (message->hwnd == nullptr || message->hwnd != script::g_window) {
        return 0;
    }
    return message->hwnd->proc(message->hwnd, message->message, message->wParam, message->lParam);
}

void PostQuitMessage(int exitCode) {
    script::record("PostQuitMessage " + std::to_string(exitCode));
    queue::postQuit(exitCode);
}

LRESULT DefWindowProcA(HWND, UINT message, WPARAM, LPARAM) {
    script::record("DefWindowProcA " + script::hex(message));
    return 0;
}
