// The leak check of sanitizer builds, made while every library is still loaded.
#pragma once

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

// With AddressSanitizer: looks for leaks now, and so not again at exit; elsewhere nothing.
// The process's exit handlers (freeglut's and SDL's) close their display connections, and the
// last close unloads the GL driver (swrast_dri.so). LeakSanitizer's own check at exit comes
// after that and finds the driver's blocks without a library to name, so no suppression of
// tests/lsan.supp can match them. Looked for here, they are put down to the driver, and
// leaks of our own are still reported and fail the run.
inline void checkLeaksWhileLibrariesAreLoaded() {
#if defined(__SANITIZE_ADDRESS__)
    __lsan_do_leak_check();
#endif
}
