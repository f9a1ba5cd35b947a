// Process start: the run-time has constructed the static texture objects; WinMain's result
// becomes the exit code, and the run-time's exit then destroys them.
#include "shell/main_loop.h"

int main() {
    return WinMain(GetModuleHandleA(nullptr), nullptr, nullptr, SW_SHOW);
}
