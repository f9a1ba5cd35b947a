// The scripted twin's clock: the value the test sets, until it sets another.
#include "platform/script/script_internal.h"

namespace {

DWORD g_tick = 0;

} // namespace

namespace script {

void resetClock() {
    g_tick = 0;
}

void setTick(DWORD tick) {
    g_tick = tick;
}

} // namespace script

DWORD GetTickCount() {
    return g_tick;
}
