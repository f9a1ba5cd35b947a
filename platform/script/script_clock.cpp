// The scripted twin's clock: a value the test sets, advanced by a fixed step per reading.
#include "platform/script/script_internal.h"

DWORD GetTickCount() {
    return script::readTick();
}
