// Input that arrives while the program is busy: scripted actions that run inside a logged call.
#include "platform/script/script_internal.h"

#include <functional>
#include <utility>

namespace script {
namespace {

// The operation, its calls still to come before the one the action runs in, the action.
struct CallAction {
    std::string operation;
    int callsLeft;
    std::function<void()> action;
};
std::vector<CallAction> g_callActions;

} // namespace

void resetActionsDuring() {
    g_callActions.clear();
}

void during(const std::string& operation, int nth, const std::function<void()>& action) {
    g_callActions.push_back(CallAction{operation, nth, action});
}

void runActionsDuring(const std::string& operation) {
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

} // namespace script
