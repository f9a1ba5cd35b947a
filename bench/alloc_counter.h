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

// While attribution is on, every allocation is also put down to the program's own code or to
// a library: to whoever comes first on its call stack outside the C and C++ runtime (so a
// std::vector of ours counts as ours, a C++ library's allocation made for the GL driver as the
// driver's). It walks the stack at every allocation, so it is for untimed frames only.
void setAttribution(bool on);
// Allocations made by the program's own code while attribution was on.
std::uint64_t ownAllocationCount();

} // namespace bench
