// The scripted twin's user input: actions the test schedules by the count of empty polls, the
// messages they post as the user's input would, and the poll limit that ends a stuck script.
#include "platform/queue/message_queue.h"
#include "platform/script/script_internal.h"

#include <functional>
#include <map>

namespace {

constexpr int kPollLimit = 100000;

std::multimap<int, std::function<void()>> g_inputScript;
int g_emptyPolls = 0;
int g_pollLimit = kPollLimit;

} // namespace

namespace script {

void resetInput() {
    g_inputScript.clear();
    g_emptyPolls = 0;
    g_pollLimit = kPollLimit;
}

void postToWindow(UINT message, WPARAM wParam, LPARAM lParam) {
    if (g_window != nullptr) {
        queue::postMessage(g_window, message, wParam, lParam);
    }
}

// The safety net of a loop test that would otherwise never end.
void endStuckScript() {
    record("script: timeout");
    if (g_window != nullptr) {
        postToWindow(WM_CLOSE, 0, 0);
    } else {
        queue::postQuit(0);
    }
}

void runDueInput() {
    ++g_emptyPolls;
    auto due = g_inputScript.equal_range(g_emptyPolls);
    for (auto it = due.first; it != due.second; ++it) {
        it->second();
    }
    if (g_pollLimit > 0 && g_emptyPolls == g_pollLimit) {
        endStuckScript();
    }
}

bool moreToCome() {
    return g_inputScript.upper_bound(g_emptyPolls) != g_inputScript.end() ||
           (g_pollLimit > 0 && g_emptyPolls < g_pollLimit);
}

void at(int emptyPolls, const std::function<void()>& action) {
    g_inputScript.emplace(emptyPolls, action);
}

void keyDown(WPARAM virtualKey, bool repeat) {
    postToWindow(WM_KEYDOWN, virtualKey, repeat ? (LPARAM(1) << 30) | 1 : 1);
}
void keyUp(WPARAM virtualKey) {
    postToWindow(WM_KEYUP, virtualKey, (LPARAM(3) << 30) | 1);
}
void closeWindow() {
    postToWindow(WM_CLOSE, 0, 0);
}
void minimiseWindow() {
    postToWindow(WM_SIZE, SIZE_MINIMIZED, 0);
    postToWindow(WM_ACTIVATE, MAKEWPARAM(WA_INACTIVE, 1), 0);
}
void minimiseWindowFocusFirst() {
    postToWindow(WM_ACTIVATE, MAKEWPARAM(WA_INACTIVE, 0), 0);
    postToWindow(WM_SIZE, SIZE_MINIMIZED, 0);
}
void restoreWindow() {
    postToWindow(WM_ACTIVATE, MAKEWPARAM(WA_ACTIVE, 0), 0);
    restoreWindowBySize();
}
void restoreWindowBySize() {
    if (g_window != nullptr) {
        postToWindow(WM_SIZE, SIZE_RESTORED, clientSizeParam(g_window));
    }
}
void loseFocus() {
    postToWindow(WM_ACTIVATE, MAKEWPARAM(WA_INACTIVE, 0), 0);
}
int emptyPolls() {
    return g_emptyPolls;
}
void setPollLimit(int polls) {
    g_pollLimit = polls;
}

} // namespace script
