// The scripted twin's process exit: recorded and thrown, so the test survives it.
#include "platform/script/script_internal.h"

void platformExit(int exitCode) {
    script::record("platformExit " + std::to_string(exitCode));
    throw script::ExitCalled{exitCode};
}
