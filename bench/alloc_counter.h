// A count of the process's heap allocations: every malloc, calloc, realloc and aligned
// allocation of every thread and every library, operator new included (it allocates through
// malloc). The counting replaces the C library's allocator entry points in the runner, so it
// is left out where a sanitizer provides them itself.
#pragma once

#include <cstdint>

namespace bench {

// False in builds without the counting hook; the count then stays 0.
bool allocationsCounted();
std::uint64_t allocationCount();

} // namespace bench
