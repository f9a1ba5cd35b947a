/*
 * Builds BMP files in memory and gives the tests their file and folder helpers. makeBmp writes
 * header, masks, colour table and pixels in that order and puts the file header in front last,
 * once the size and the pixel offset are known; rle8FullRuns prepares its fields and hands them to
 * makeBmp. Numbers are written low byte first, either appended or, with putU16 and putU32, patched
 * into finished bytes. The folder helpers report trouble as false, an empty list or a low count
 * instead of throwing.
 */
#include "tests/textures/dib_test_support.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>

#include <unistd.h>

namespace dibtest {

namespace {

// Bits above the lowest 16 are dropped: 0x12345 is written as 45 23.
void appendU16(Bytes& bytes, std::uint32_t value) {
    bytes.push_back(static_cast<unsigned char>(value & 0xFF));
    bytes.push_back(static_cast<unsigned char>((value >> 8) & 0xFF));
}

void appendU32(Bytes& bytes, std::uint32_t value) {
    appendU16(bytes, value & 0xFFFF);
    appendU16(bytes, value >> 16);
}

} // namespace

// Overwrites bytes already there. An offset past the end makes at() throw, so a mistaken patch
// fails the test instead of writing outside the vector.
void putU16(Bytes& bytes, std::size_t offset, std::uint32_t value) {
    bytes.at(offset) = static_cast<unsigned char>(value & 0xFF);
    bytes.at(offset + 1) = static_cast<unsigned char>((value >> 8) & 0xFF);
}

void putU32(Bytes& bytes, std::size_t offset, std::uint32_t value) {
    putU16(bytes, offset, value & 0xFFFF);
    putU16(bytes, offset + 2, value >> 16);
}

Bytes makeBmp(const BmpFields& f) {
    Bytes dib;
    if (f.coreHeader) {
        appendU32(dib, 12);
        // The short header has 16-bit sides, so a larger or negative value is cut: -1 is stored as
        // 0xFFFF.
        appendU16(dib, static_cast<std::uint32_t>(f.width));
        appendU16(dib, static_cast<std::uint32_t>(f.height));
        appendU16(dib, 1);
        appendU16(dib, f.bitCount);
    } else {
        appendU32(dib, 40);
        appendU32(dib, static_cast<std::uint32_t>(f.width));
        // A negative height, which marks rows stored top first, keeps its two's complement bits:
        // -2 becomes 0xFFFFFFFE.
        appendU32(dib, static_cast<std::uint32_t>(f.height));
        appendU16(dib, 1);
        appendU16(dib, f.bitCount);
        appendU32(dib, f.compression);
        appendU32(dib, static_cast<std::uint32_t>(f.pixelData.size()));
        appendU32(dib, 2835); // 72 dpi
        appendU32(dib, 2835);
        appendU32(dib, f.coloursUsed);
        appendU32(dib, 0);
    }
    for (std::uint32_t mask : f.masks) {
        appendU32(dib, mask);
    }
    for (const Rgb& colour : f.palette) {
        dib.push_back(colour.b);
        dib.push_back(colour.g);
        dib.push_back(colour.r);
        // The longer header has colour table entries of four bytes, the short one entries of
        // three.
        if (!f.coreHeader) {
            dib.push_back(0);
        }
    }
    // The offset counts from the start of the file, so the file header is included: with 40 bytes
    // of info header and no table or masks it is 14 + 40 = 54.
    const std::size_t headerBytes = f.fileHeader ? 14 : 0;
    const std::size_t naturalOffset = headerBytes + dib.size();
    const std::size_t offset =
        f.pixelOffset < 0 ? naturalOffset : static_cast<std::size_t>(f.pixelOffset);
    // A later offset is reached by filling the gap with zeros. An earlier one moves nothing: the
    // header then points into the bytes before the pixels.
    if (offset > naturalOffset) {
        dib.resize(dib.size() + (offset - naturalOffset), 0);
    }
    dib.insert(dib.end(), f.pixelData.begin(), f.pixelData.end());
    if (!f.fileHeader) {
        return dib;
    }
    Bytes file = {'B', 'M'};
    appendU32(file, static_cast<std::uint32_t>(14 + dib.size()));
    appendU32(file, 0);
    appendU32(file, static_cast<std::uint32_t>(offset));
    file.insert(file.end(), dib.begin(), dib.end());
    return file;
}

Bytes rle8FullRuns(std::int32_t width, std::int32_t height) {
    Bytes row;
    // Each pass writes a count and a colour index, and the last run takes what is left. A width of
    // 600 gives 255 1, 255 1, 90 1.
    for (std::int32_t left = width; left > 0; left -= 255) {
        row.push_back(static_cast<unsigned char>(left < 255 ? left : 255));
        row.push_back(1);
    }
    // The codes 0 0 end a line; the 0 1 added after the last row ends the picture.
    row.insert(row.end(), {0, 0});
    BmpFields f;
    f.width = width;
    f.height = height;
    f.bitCount = 8;
    f.compression = 1;
    f.coloursUsed = 2;
    f.palette = {{0, 0, 0}, {255, 255, 255}};
    f.pixelData.reserve(row.size() * static_cast<std::size_t>(height) + 2);
    for (std::int32_t y = 0; y < height; ++y) {
        f.pixelData.insert(f.pixelData.end(), row.begin(), row.end());
    }
    f.pixelData.insert(f.pixelData.end(), {0, 1});
    return makeBmp(f);
}

// Red comes first and rows are not padded, unlike in a BMP file.
Bytes rgbRows(const std::vector<std::vector<Rgb>>& rowsBottomFirst) {
    Bytes bytes;
    for (const auto& row : rowsBottomFirst) {
        for (const Rgb& colour : row) {
            bytes.insert(bytes.end(), {colour.r, colour.g, colour.b});
        }
    }
    return bytes;
}

// A file that cannot be opened gives an empty vector, the same as an empty file.
Bytes readFileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string writeTempFile(const std::string& name, const Bytes& data) {
    // Tests run in parallel processes: the process id keeps their files apart.
    const std::string path =
        ::testing::TempDir() + "dibtest_" + std::to_string(getpid()) + "_" + name;
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data.data()),
              static_cast<std::streamsize>(data.size()));
    return path;
}

bool isDirectory(const std::string& path) {
    std::error_code error;
    // The overload with an error code returns false for a missing path instead of throwing.
    return std::filesystem::is_directory(path, error);
}

std::vector<std::string> listFiles(const std::string& folder) {
    std::vector<std::string> names;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        if (entry.is_regular_file()) {
            names.push_back(entry.path().filename().string());
        }
    }
    // Directories are listed in no fixed order, so sorting keeps the output of the tests the same
    // from run to run.
    std::sort(names.begin(), names.end());
    return names;
}

// Reads Linux's /proc. The count includes the descriptor opened for the listing itself, so only
// the difference between two calls tells something.
int openDescriptorCount() {
    std::error_code error;
    int count = 0;
    for (auto it = std::filesystem::directory_iterator("/proc/self/fd", error);
         it != std::filesystem::directory_iterator(); it.increment(error)) {
        ++count;
    }
    return count;
}

} // namespace dibtest
