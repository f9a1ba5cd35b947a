// Process exit through the C run-time, so the static objects are destroyed first.
#include "platform/platform.h"

#include <cstdlib>

void platformExit(int exitCode) {
    std::exit(exitCode);
}
