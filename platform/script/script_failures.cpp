// The scripted twin's injected failures: the n-th call of any operation can be made to fail.
#include "platform/script/script_internal.h"

#include <map>

namespace script {
namespace {

std::map<std::string, std::vector<int>> g_failures; // operation -> call numbers still to come
std::map<std::string, int> g_callCounts;

} // namespace

void resetFailures() {
    g_failures.clear();
    g_callCounts.clear();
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

} // namespace script
