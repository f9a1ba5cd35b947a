// The scripted twin's shared state: call log, injected failures, box answers and clock.
#include "platform/script/script.h"

#include <functional>
#include <map>
#include <utility>

namespace script {
namespace {

std::vector<std::string> g_log;
std::map<std::string, std::vector<int>> g_failures; // operation -> call numbers still to come
std::map<std::string, int> g_callCounts;
std::vector<Box> g_boxes;
std::vector<int> g_answers;
DWORD g_tick = 0;
DWORD g_tickStep = 0;
ResetHook g_resetHook = nullptr;

// Input that arrives while an operation runs: the operation, its calls still to come before
// the one the action runs in, the action.
struct CallAction {
    std::string operation;
    int callsLeft;
    std::function<void()> action;
};
std::vector<CallAction> g_callActions;

std::string firstWord(const std::string& line) {
    return line.substr(0, line.find(' '));
}

} // namespace

void setResetHook(ResetHook hook) {
    g_resetHook = hook;
}

void reset() {
    g_log.clear();
    g_failures.clear();
    g_callCounts.clear();
    g_boxes.clear();
    g_answers.clear();
    g_tick = 0;
    g_tickStep = 0;
    g_callActions.clear();
    if (g_resetHook != nullptr) {
        g_resetHook();
    }
}

void record(const std::string& line) {
    g_log.push_back(line);
    const std::string operation = firstWord(line);
    std::vector<std::function<void()>> due;
    for (auto it = g_callActions.begin(); it != g_callActions.end();) {
        if (it->operation == operation && --it->callsLeft == 0) {
            due.push_back(std::move(it->action));
            it = g_callActions.erase(it);
        } else {
            ++it;
        }
    }
    // Taken out first: an action may itself lead to further lines.
    for (const std::function<void()>& action : due) {
        action();
    }
}

void during(const std::string& operation, int nth, const std::function<void()>& action) {
    g_callActions.push_back(CallAction{operation, nth, action});
}

const std::vector<std::string>& callLog() {
    return g_log;
}
void clearLog() {
    g_log.clear();
}

std::vector<std::string> callsTo(const std::vector<std::string>& names) {
    std::vector<std::string> lines;
    for (const std::string& line : g_log) {
        for (const std::string& name : names) {
            if (firstWord(line) == name) {
                lines.push_back(line);
                break;
            }
        }
    }
    return lines;
}

std::vector<std::string> operations() {
    std::vector<std::string> names;
    for (const std::string& line : g_log) {
        names.push_back(firstWord(line));
    }
    return names;
}

void failCall(const std::string& operation, int nth) {
    g_failures[operation].push_back(g_callCounts[operation] + nth);
}

bool shouldFail(const std::string& operation) {
    const int call = ++g_callCounts[operation];
    auto found = g_failures.find(operation);
    if (found == g_failures.end()) {
        return false;
    }
    for (int planned : found->second) {
        if (planned == call) {
            return true;
        }
    }
    return false;
}

const std::vector<Box>& boxes() {
    return g_boxes;
}

void answerBoxes(const std::vector<int>& answers) {
    g_answers = answers;
}

int nextBoxAnswer(UINT type) {
    if (!g_answers.empty()) {
        const int answer = g_answers.front();
        g_answers.erase(g_answers.begin());
        return answer;
    }
    return (type & MB_TYPEMASK) == MB_YESNO ? IDYES : IDOK;
}

void recordBox(const Box& box) {
    g_boxes.push_back(box);
}

void setTick(DWORD tick) {
    g_tick = tick;
}
void setTickStep(DWORD step) {
    g_tickStep = step;
}
DWORD peekTick() {
    return g_tick;
}

DWORD readTick() {
    const DWORD tick = g_tick;
    g_tick += g_tickStep;
    return tick;
}

} // namespace script
