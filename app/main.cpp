// Process start: the run-time has constructed the static texture objects; WinMain's result
// becomes the exit code, and the run-time's exit then destroys them. C's main stands in for the
// Windows run-time, which would call WinMain itself.
#include "app/main_loop.h"
#include "platform/leak_check.h"

int main() {
    const int exitCode = WinMain(GetModuleHandleA(nullptr), nullptr, nullptr, SW_SHOW);
    checkLeaksWhileLibrariesAreLoaded();
    return exitCode;
}
