// The heap allocation count (bench/alloc_counter.h): the runner's own malloc, calloc, realloc
// and aligned entry points, which count every call and hand it to the C library's, and the walk
// up the stack that puts an allocation down to the program's code or to a library.
#include "bench/alloc_counter.h"

#include <atomic>
#include <cerrno>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <execinfo.h>
#include <link.h>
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
void setAttribution(bool) {}
std::uint64_t ownAllocationCount() {
    return 0;
}
} // namespace bench

#else

namespace {
// Relaxed: the renderer's worker threads allocate too, and only the totals between two
// readings on the drawing thread matter, which glFinish orders.
std::atomic<std::uint64_t> g_allocations{0};
std::atomic<std::uint64_t> g_ownAllocations{0};
std::atomic<bool> g_attributing{false};
// Set while this thread walks its stack, so the walk's own needs are not counted again.
thread_local bool t_attributing = false;

// Code address ranges, recorded before attribution starts and only read afterwards.
struct CodeRange {
    std::uintptr_t start;
    std::uintptr_t end;
};
constexpr int kMaxRanges = 16;
CodeRange g_ownCode[kMaxRanges];
int g_ownCodeCount = 0;
CodeRange g_runtimeCode[kMaxRanges];
int g_runtimeCodeCount = 0;

// The C library, the C++ library and the unwinder allocate on behalf of their callers.
bool isRuntime(const char* path) {
    const char* name = std::strrchr(path, '/');
    name = name != nullptr ? name + 1 : path;
    return std::strncmp(name, "libc.so", 7) == 0 || std::strncmp(name, "libstdc++.so", 12) == 0 ||
           std::strncmp(name, "libgcc_s.so", 11) == 0;
}

void addRange(CodeRange* ranges, int* count, std::uintptr_t start, std::uintptr_t end) {
    if (*count < kMaxRanges) {
        ranges[(*count)++] = CodeRange{start, end};
    }
}

// The executable comes first, with an empty name; only executable segments count.
int recordObject(dl_phdr_info* info, std::size_t, void* data) {
    int* index = static_cast<int*>(data);
    const bool own = (*index)++ == 0;
    const bool runtime = !own && info->dlpi_name != nullptr && isRuntime(info->dlpi_name);
    if (!own && !runtime) {
        return 0;
    }
    for (int i = 0; i < info->dlpi_phnum; ++i) {
        const ElfW(Phdr)& header = info->dlpi_phdr[i];
        if (header.p_type != PT_LOAD || (header.p_flags & PF_X) == 0) {
            continue;
        }
        const std::uintptr_t start = info->dlpi_addr + header.p_vaddr;
        if (own) {
            addRange(g_ownCode, &g_ownCodeCount, start, start + header.p_memsz);
        } else {
            addRange(g_runtimeCode, &g_runtimeCodeCount, start, start + header.p_memsz);
        }
    }
    return 0;
}

bool inRanges(const CodeRange* ranges, int count, const void* address) {
    const auto at = reinterpret_cast<std::uintptr_t>(address);
    for (int i = 0; i < count; ++i) {
        if (at >= ranges[i].start && at < ranges[i].end) {
            return true;
        }
    }
    return false;
}

// Frames 0 to 2 are this function, countOne and the allocator entry point; after them, the
// first caller outside the runtime decides.
__attribute__((noinline)) bool madeByOwnCode() {
    void* frames[32];
    const int count = backtrace(frames, 32);
    for (int i = 3; i < count; ++i) {
        if (!inRanges(g_runtimeCode, g_runtimeCodeCount, frames[i])) {
            return inRanges(g_ownCode, g_ownCodeCount, frames[i]);
        }
    }
    return false;
}

__attribute__((noinline)) void countOne() {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (!g_attributing.load(std::memory_order_acquire) || t_attributing) {
        return;
    }
    t_attributing = true;
    if (madeByOwnCode()) {
        g_ownAllocations.fetch_add(1, std::memory_order_relaxed);
    }
    t_attributing = false;
}
} // namespace

namespace bench {
bool allocationsCounted() {
    return true;
}
std::uint64_t allocationCount() {
    return g_allocations.load(std::memory_order_relaxed);
}

void setAttribution(bool on) {
    static bool prepared = false;
    if (on && !prepared) {
        int index = 0;
        dl_iterate_phdr(recordObject, &index);
        // The first walk loads the unwinder, which allocates: do it here, not in a counted frame.
        void* frames[1];
        backtrace(frames, 1);
        prepared = true;
    }
    g_attributing.store(on, std::memory_order_release);
}

std::uint64_t ownAllocationCount() {
    return g_ownAllocations.load(std::memory_order_relaxed);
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
