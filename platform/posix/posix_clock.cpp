// The millisecond tick count.
#include "platform/platform.h"

#include <ctime>

// Milliseconds since system start, like Win32's tick count: a monotonic clock that also counts
// time spent suspended, truncated to 32 bits (it wraps after about 49.7 days).
DWORD GetTickCount() {
    timespec now{};
    clock_gettime(CLOCK_BOOTTIME, &now);
    const unsigned long long ms =
        static_cast<unsigned long long>(now.tv_sec) * 1000ull + now.tv_nsec / 1000000;
    return static_cast<DWORD>(ms);
}
