// The allocation hook of the benchmark: it counts every allocation, and with attribution on it
// tells the program's own allocations from those of the libraries it calls.
#include "bench/alloc_counter.h"

#include <gtest/gtest.h>
#include <png.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

struct Counts {
    std::uint64_t all;
    std::uint64_t own;
};

// Kept where the compiler cannot see it unused, so that no allocation is optimised away.
void* volatile g_sink = nullptr;

template <typename Work> Counts countDuring(bool attributing, Work work) {
    bench::setAttribution(attributing);
    const std::uint64_t all = bench::allocationCount();
    const std::uint64_t own = bench::ownAllocationCount();
    work();
    const Counts counts{bench::allocationCount() - all, bench::ownAllocationCount() - own};
    bench::setAttribution(false);
    return counts;
}

class AllocCounterTest : public testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(bench::allocationsCounted()); }
};

// Directly, through the C library and through the C++ library: all on our behalf.
TEST_F(AllocCounterTest, OwnAllocationsAreOurs) {
    const Counts direct = countDuring(true, [] {
        void* block = std::malloc(64);
        g_sink = block;
        std::free(block);
        block = std::calloc(4, 16);
        g_sink = block;
        block = std::realloc(block, 4096);
        g_sink = block;
        std::free(block);
    });
    EXPECT_EQ(direct.all, 3u);
    EXPECT_EQ(direct.own, 3u);

    const Counts runtime = countDuring(true, [] {
        char* copy = strdup("a copy made by the C library");
        g_sink = copy;
        std::free(copy);
        auto numbers = std::make_unique<std::vector<int>>(1000, 7);
        g_sink = numbers->data();
        std::string text(200, 'x');
        g_sink = text.data();
    });
    EXPECT_EQ(runtime.all, 4u);
    EXPECT_EQ(runtime.own, 4u);
}

// libpng asks for its structures itself: a dependency's allocation, though our code called it.
TEST_F(AllocCounterTest, LibraryAllocationsAreTheLibrarys) {
    const Counts counts = countDuring(true, [] {
        png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
        ASSERT_NE(png, nullptr);
        png_destroy_write_struct(&png, nullptr);
    });
    EXPECT_GE(counts.all, 1u);
    EXPECT_EQ(counts.own, 0u);
}

TEST_F(AllocCounterTest, WithoutAttributionOnlyCounts) {
    const Counts counts = countDuring(false, [] {
        void* block = std::malloc(32);
        g_sink = block;
        std::free(block);
    });
    EXPECT_EQ(counts.all, 1u);
    EXPECT_EQ(counts.own, 0u);
}

} // namespace
