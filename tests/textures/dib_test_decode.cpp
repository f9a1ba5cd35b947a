// The decoding half of the test helpers: the counting allocator, exact-size decoding and the
// reference PNGs (libpng).
#include "tests/textures/dib_test_support.h"

#include <png.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace dibtest {

// These three totals cover the requests since the last installCountingAllocator, refused ones
// included.
int g_allocations = 0;
std::size_t g_allocatedBytes = 0;
std::size_t g_largestAllocation = 0;

namespace {

// Zero fails nothing: the counter is raised before it is compared, so the first request is already
// number 1.
int g_failAllocation = 0;
// No size exceeds SIZE_MAX, so by default no request is too large.
std::size_t g_failAbove = SIZE_MAX;

// Counts first and decides afterwards, so a test can see the size of a request that was refused.
// With failAt 2, the first request is served, the second gets null and the third is served again.
void* countingAllocate(std::size_t size) {
    ++g_allocations;
    g_allocatedBytes += size;
    if (size > g_largestAllocation) {
        g_largestAllocation = size;
    }
    if (g_allocations == g_failAllocation || size > g_failAbove) {
        return nullptr;
    }
    return std::malloc(size);
}

// libpng reports errors by longjmp, so only plain data lives in the frame that calls setjmp.
bool readPngRows(std::FILE* file, png_structp png, png_infop info) {
    // The first pass returns 0 and goes on. An error inside libpng jumps back here with another
    // value, and the caller then frees the structures.
    if (setjmp(png_jmpbuf(png))) {
        return false;
    }
    png_init_io(png, file);
    // Palette, low-bit and grey pictures all come out as RGB, so readPng can take three channels
    // for granted. Samples of 16 bits stay as they are.
    png_read_png(png, info,
                 PNG_TRANSFORM_EXPAND | PNG_TRANSFORM_STRIP_ALPHA | PNG_TRANSFORM_GRAY_TO_RGB,
                 nullptr);
    return true;
}

} // namespace

void installCountingAllocator(int failAt, std::size_t failAbove) {
    g_allocations = 0;
    g_allocatedBytes = 0;
    g_largestAllocation = 0;
    g_failAllocation = failAt;
    g_failAbove = failAbove;
    setDibAllocator(countingAllocate);
}

// When decoding fails, image stays null and the result keeps only status and details, with zero
// sizes and no pixels.
Decoded decodeExact(const Bytes& file) {
    // A block of exactly the file's size (one byte for an empty file, which is never read).
    std::unique_ptr<unsigned char[]> block(
        new unsigned char[std::max<std::size_t>(1, file.size())]);
    std::copy(file.begin(), file.end(), block.get());
    Decoded result;
    DibImage* image = nullptr;
    result.status = decodeDib(block.get(), file.size(), &image, &result.details);
    if (image != nullptr) {
        result.width = image->width;
        result.height = image->height;
        // Starting the product with a size_t keeps the whole multiplication out of int, where a
        // large picture would overflow.
        result.pixels.assign(image->pixels,
                             image->pixels + std::size_t{3} * image->width * image->height);
        freeDibImage(image);
    }
    return result;
}

bool readPng(const std::string& path, PngPicture& picture) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) {
        return false;
    }
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    // If either structure could not be made, info is null and nothing is read; the file is closed
    // and the clean-up runs all the same.
    const bool read = info != nullptr && readPngRows(file, png, info);
    // The file can go now, since png_read_png has already put the whole picture in memory. The
    // rows belong to png, so they must be copied before it is destroyed below.
    std::fclose(file);
    if (read) {
        picture.width = static_cast<int>(png_get_image_width(png, info));
        picture.height = static_cast<int>(png_get_image_height(png, info));
        picture.depth = png_get_bit_depth(png, info);
        const int channels = png_get_channels(png, info);
        png_bytepp rows = png_get_rows(png, info);
        picture.rgb.clear();
        for (int y = 0; y < picture.height; ++y) {
            for (int x = 0; x < picture.width; ++x) {
                for (int c = 0; c < 3; ++c) {
                    // The index counts samples, not bytes. For x = 2, c = 1 and 3 channels it is
                    // 7; with 16 bits that sample lies in bytes 14 and 15, high byte first as PNG
                    // stores it.
                    const std::size_t i = static_cast<std::size_t>(x) * channels + c;
                    picture.rgb.push_back(
                        picture.depth == 16
                            ? static_cast<std::uint16_t>((rows[y][2 * i] << 8) | rows[y][2 * i + 1])
                            : rows[y][i]);
                }
            }
        }
    }
    png_destroy_read_struct(&png, info ? &info : nullptr, nullptr);
    return read && (picture.depth == 8 || picture.depth == 16);
}

::testing::AssertionResult matchesReference(const DibImage& image, const PngPicture& reference,
                                            int tolerance) {
    if (image.width != reference.width || image.height != reference.height) {
        return ::testing::AssertionFailure()
               << "size " << image.width << "x" << image.height << ", reference " << reference.width
               << "x" << reference.height;
    }
    int mismatches = 0;
    ::testing::AssertionResult failure = ::testing::AssertionFailure();
    for (int y = 0; y < image.height; ++y) {
        // The reference's top row is the loader's last row.
        const std::size_t refRow = static_cast<std::size_t>(image.height - 1 - y) * image.width;
        for (int x = 0; x < image.width; ++x) {
            for (int c = 0; c < 3; ++c) {
                const int got =
                    image.pixels[(static_cast<std::size_t>(y) * image.width + x) * 3 + c];
                int want = reference.rgb[(refRow + x) * 3 + c];
                if (reference.depth == 16) {
                    // Adding half the divisor rounds to the nearest value: 32768 becomes 8388607 /
                    // 65535 = 128, and 65535 becomes 255. The largest sum, 16744192, fits an int.
                    want = (want * 255 + 32767) / 65535;
                }
                if (std::abs(got - want) > tolerance) {
                    // Only the first five differences are written out, but all are counted, so a
                    // wholly wrong picture gives a short message.
                    if (mismatches < 5) {
                        failure << "\n  pixel (" << x << ", " << y << " from the bottom) channel "
                                << c << ": got " << got << ", want " << want;
                    }
                    ++mismatches;
                }
            }
        }
    }
    if (mismatches == 0) {
        return ::testing::AssertionSuccess();
    }
    return failure << "\n  " << mismatches << " channel values differ";
}

} // namespace dibtest
