// The scripted twin's reset between tests: every part's state back to its start.
#include "platform/script/script_internal.h"

namespace script {
namespace {

ResetHook g_resetHook = nullptr;

} // namespace

void setResetHook(ResetHook hook) {
    g_resetHook = hook;
}

void reset() {
    resetLog();
    resetFailures();
    resetBoxes();
    resetClock();
    resetActionsDuring();
    if (g_resetHook != nullptr) {
        g_resetHook();
    }
}

} // namespace script
