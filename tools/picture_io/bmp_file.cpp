// The BMP writer: the two headers, then the rows as the file stores them.
#include "tools/picture_io/bmp_file.h"

#include <cstdint>
#include <cstdio>

namespace picture_io {

namespace {

const int kFileHeaderSize = 14;
const int kInfoHeaderSize = 40;
const std::uint32_t kPixelsPerMetre = 2835; // 72 dots per inch

void putU16(std::vector<unsigned char>& out, std::uint32_t v) {
    out.push_back(static_cast<unsigned char>(v & 0xFF));
    out.push_back(static_cast<unsigned char>((v >> 8) & 0xFF));
}

void putU32(std::vector<unsigned char>& out, std::uint32_t v) {
    putU16(out, v & 0xFFFF);
    putU16(out, v >> 16);
}

} // namespace

bool writeBmp(const std::string& path, const RgbPicture& image) {
    if (!hasAllPixels(image)) {
        return false;
    }
    // Rows are padded to a multiple of four bytes.
    const std::uint32_t rowBytes = (static_cast<std::uint32_t>(image.width) * 3 + 3) & ~3u;
    const std::uint32_t pixelBytes = rowBytes * static_cast<std::uint32_t>(image.height);
    std::vector<unsigned char> out;
    out.reserve(kFileHeaderSize + kInfoHeaderSize + pixelBytes);
    out.push_back('B');
    out.push_back('M');
    putU32(out, kFileHeaderSize + kInfoHeaderSize + pixelBytes);
    putU32(out, 0); // two reserved words
    putU32(out, kFileHeaderSize + kInfoHeaderSize);
    putU32(out, kInfoHeaderSize);
    putU32(out, static_cast<std::uint32_t>(image.width));
    putU32(out, static_cast<std::uint32_t>(image.height)); // positive: bottom-up
    putU16(out, 1);                                        // planes
    putU16(out, 24);                                       // bits per pixel
    putU32(out, 0);                                        // no compression
    putU32(out, pixelBytes);
    putU32(out, kPixelsPerMetre);
    putU32(out, kPixelsPerMetre);
    putU32(out, 0); // no palette
    putU32(out, 0);
    for (int y = 0; y < image.height; ++y) {
        const unsigned char* row = &image.rgb[static_cast<std::size_t>(y) * image.width * 3];
        for (int x = 0; x < image.width; ++x) {
            out.push_back(row[x * 3 + 2]); // the file stores blue, green, red
            out.push_back(row[x * 3 + 1]);
            out.push_back(row[x * 3 + 0]);
        }
        for (std::uint32_t pad = image.width * 3u; pad < rowBytes; ++pad)
            out.push_back(0);
    }
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return false;
    bool written = std::fwrite(out.data(), 1, out.size(), file) == out.size();
    return std::fclose(file) == 0 && written;
}

} // namespace picture_io
