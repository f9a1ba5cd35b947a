#include "bench/alloc_counter.h"

#include <atomic>
#include <cerrno>
#include <cstddef>
#include <cstdlib>
#include <malloc.h>
#include <unistd.h>

#if defined(ENVMAP_BENCH_NO_ALLOC_HOOK)

namespace bench {
bool allocationsCounted() {
    return false;
}
std::uint64_t allocationCount() {
    return 0;
}
} // namespace bench

#else

namespace {
// Relaxed: the renderer's worker threads allocate too, and only the totals between two
// readings on the drawing thread matter, which glFinish orders.
std::atomic<std::uint64_t> g_allocations{0};

void countOne() {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
}
} // namespace

namespace bench {
bool allocationsCounted() {
    return true;
}
std::uint64_t allocationCount() {
    return g_allocations.load(std::memory_order_relaxed);
}
} // namespace bench

// glibc's own entry points, which the definitions below forward to. Defined in the executable,
// these names take the place of the C library's for every shared library as well.
extern "C" {
void* __libc_malloc(std::size_t size);
void* __libc_calloc(std::size_t count, std::size_t size);
void* __libc_realloc(void* block, std::size_t size);
void* __libc_memalign(std::size_t alignment, std::size_t size);
void __libc_free(void* block);

void* malloc(std::size_t size) noexcept {
    countOne();
    return __libc_malloc(size);
}

void* calloc(std::size_t count, std::size_t size) noexcept {
    countOne();
    return __libc_calloc(count, size);
}

void* realloc(void* block, std::size_t size) noexcept {
    countOne();
    return __libc_realloc(block, size);
}

void free(void* block) noexcept {
    __libc_free(block);
}

void* memalign(std::size_t alignment, std::size_t size) noexcept {
    countOne();
    return __libc_memalign(alignment, size);
}

void* aligned_alloc(std::size_t alignment, std::size_t size) noexcept {
    countOne();
    return __libc_memalign(alignment, size);
}

int posix_memalign(void** block, std::size_t alignment, std::size_t size) noexcept {
    // The same checks as the C library's: a power of two, a multiple of the pointer size.
    if (alignment % sizeof(void*) != 0 || (alignment & (alignment - 1)) != 0) {
        return EINVAL;
    }
    countOne();
    void* result = __libc_memalign(alignment, size);
    if (result == nullptr) {
        return ENOMEM;
    }
    *block = result;
    return 0;
}

void* valloc(std::size_t size) noexcept {
    countOne();
    return __libc_memalign(static_cast<std::size_t>(sysconf(_SC_PAGESIZE)), size);
}

void* pvalloc(std::size_t size) noexcept {
    const std::size_t page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    countOne();
    return __libc_memalign(page, (size + page - 1) / page * page);
}
}

#endif
