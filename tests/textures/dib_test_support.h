// Helpers for the BMP reader's tests: hand-made BMP files, exact-size decoding, reference PNGs.
#pragma once

#include "textures/dib_loader.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace dibtest {

using Bytes = std::vector<unsigned char>;

struct Rgb {
    unsigned char r;
    unsigned char g;
    unsigned char b;
};

// The fields of a BMP file made for a test. The colour table, the masks and the pixel bytes
// are written as given, so a test can make them as wrong as it likes.
struct BmpFields {
    std::int32_t width = 1;
    std::int32_t height = 1;
    std::uint16_t bitCount = 24;
    std::uint32_t compression = 0;
    std::uint32_t coloursUsed = 0;
    bool coreHeader = false;          // 12-byte header, 3-byte colour table entries
    bool fileHeader = true;           // false: a bare DIB
    std::vector<std::uint32_t> masks; // written right after the info header
    std::vector<Rgb> palette;         // written as blue, green, red (, 0)
    Bytes pixelData;                  // the rows (padding included) or the RLE codes
    std::int64_t pixelOffset = -1;    // the file header's offset; -1: right after the table
};
Bytes makeBmp(const BmpFields& fields);

// An RLE8 picture whose every row is runs of 255 pixels (index 1 of a two-colour table) and an
// end of line: about 128 pixels a byte, the most a file of whole rows gives.
Bytes rle8FullRuns(std::int32_t width, std::int32_t height);

void putU16(Bytes& bytes, std::size_t offset, std::uint32_t value);
void putU32(Bytes& bytes, std::size_t offset, std::uint32_t value);

// The allocator tests install in the loader: counts the requests, their bytes and the largest;
// fails the failAt-th request (1-based; 0: none) and every request for more than failAbove
// bytes. setDibAllocator(nullptr) takes it out again.
extern int g_allocations;
extern std::size_t g_allocatedBytes;
extern std::size_t g_largestAllocation;
void installCountingAllocator(int failAt = 0, std::size_t failAbove = SIZE_MAX);

// What decodeDib made of a file, copied out of the record.
struct Decoded {
    DibStatus status = DibStatus::conversionError;
    DibDetails details{};
    int width = 0;
    int height = 0;
    Bytes pixels; // bottom row first, as the loader gives them
};
// Decodes from a heap block of exactly the file's size, so that AddressSanitizer catches a
// read past its end.
Decoded decodeExact(const Bytes& file);

// The RGB pixels of a 24-bit picture given bottom row first, for expected values.
Bytes rgbRows(const std::vector<std::vector<Rgb>>& rowsBottomFirst);

// A reference picture, top row first, RGB with 8 or 16 bits per channel (alpha dropped).
struct PngPicture {
    int width = 0;
    int height = 0;
    int depth = 8;
    std::vector<std::uint16_t> rgb;
};
bool readPng(const std::string& path, PngPicture& picture);

// Compares a decoded picture (bottom row first) with a reference (top row first). Channels
// of 16-bit references are compared after scaling to 8 bits; tolerance allows rounding.
::testing::AssertionResult matchesReference(const DibImage& image, const PngPicture& reference,
                                            int tolerance);

Bytes readFileBytes(const std::string& path);
// Writes a file into the test's temporary folder and returns its path.
std::string writeTempFile(const std::string& name, const Bytes& data);
bool isDirectory(const std::string& path);
// The names of the files in a folder, sorted.
std::vector<std::string> listFiles(const std::string& folder);
// Open file descriptors of this process.
int openDescriptorCount();

} // namespace dibtest
