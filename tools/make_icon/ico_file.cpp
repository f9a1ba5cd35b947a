// The program's icon table written as a Windows icon file (.ico), for the resource compiler.
#include "tools/make_icon/ico_file.h"

#include <cstring>

namespace {

constexpr int kBitsPerPixel = 4;
constexpr int kPaletteSize = 16;
constexpr std::size_t kDirectorySize = 6;
constexpr std::size_t kEntrySize = 16;
constexpr std::size_t kInfoHeaderSize = 40;

void put16(std::vector<std::uint8_t>& out, unsigned value) {
    out.push_back(static_cast<std::uint8_t>(value & 0xFF));
    out.push_back(static_cast<std::uint8_t>((value >> 8) & 0xFF));
}

void put32(std::vector<std::uint8_t>& out, std::uint32_t value) {
    put16(out, value & 0xFFFF);
    put16(out, value >> 16);
}

int paletteIndex(char digit) {
    if (digit >= '0' && digit <= '9') {
        return digit - '0';
    }
    if (digit >= 'a' && digit <= 'f') {
        return digit - 'a' + 10;
    }
    return -1;
}

// Bitmap rows are padded to whole 32-bit words.
std::size_t rowBytes(int width, int bitsPerPixel) {
    return (static_cast<std::size_t>(width) * bitsPerPixel + 31) / 32 * 4;
}

bool tableFits(const IconResource& icon) {
    if (icon.width < 1 || icon.width > 255 || icon.height < 1 || icon.height > 255) {
        return false;
    }
    for (int y = 0; y < icon.height; ++y) {
        if (std::strlen(icon.rows[y]) != static_cast<std::size_t>(icon.width)) {
            return false;
        }
        for (int x = 0; x < icon.width; ++x) {
            if (paletteIndex(icon.rows[y][x]) < 0) {
                return false;
            }
        }
    }
    return true;
}

void putColourBitmap(std::vector<std::uint8_t>& out, const IconResource& icon) {
    const std::size_t bytes = rowBytes(icon.width, kBitsPerPixel);
    for (int y = icon.height - 1; y >= 0; --y) { // bottom-up, as in every DIB
        std::vector<std::uint8_t> row(bytes, 0);
        for (int x = 0; x < icon.width; ++x) {
            const int index = paletteIndex(icon.rows[y][x]);
            row[x / 2] |= static_cast<std::uint8_t>(x % 2 == 0 ? index << 4 : index);
        }
        out.insert(out.end(), row.begin(), row.end());
    }
}

} // namespace

std::vector<std::uint8_t> encodeIco(const IconResource& icon) {
    if (!tableFits(icon)) {
        return {};
    }
    const std::size_t colourBytes = rowBytes(icon.width, kBitsPerPixel) * icon.height;
    const std::size_t maskBytes = rowBytes(icon.width, 1) * icon.height;
    const std::size_t imageBytes = kInfoHeaderSize + 4 * kPaletteSize + colourBytes + maskBytes;

    std::vector<std::uint8_t> out;
    // The directory: reserved, type 1 (icon), one image.
    put16(out, 0);
    put16(out, 1);
    put16(out, 1);
    // Its entry: size (a byte each), colour count, reserved, planes, bits, bytes, offset.
    out.push_back(static_cast<std::uint8_t>(icon.width));
    out.push_back(static_cast<std::uint8_t>(icon.height));
    out.push_back(kPaletteSize);
    out.push_back(0);
    put16(out, 1);
    put16(out, kBitsPerPixel);
    put32(out, static_cast<std::uint32_t>(imageBytes));
    put32(out, static_cast<std::uint32_t>(kDirectorySize + kEntrySize));

    // The image: a BITMAPINFOHEADER whose height counts the colour bitmap and the mask.
    put32(out, kInfoHeaderSize);
    put32(out, static_cast<std::uint32_t>(icon.width));
    put32(out, static_cast<std::uint32_t>(2 * icon.height));
    put16(out, 1);
    put16(out, kBitsPerPixel);
    put32(out, 0); // BI_RGB
    put32(out, static_cast<std::uint32_t>(colourBytes + maskBytes));
    put32(out, 0);
    put32(out, 0);
    put32(out, kPaletteSize);
    put32(out, 0);
    for (int entry = 0; entry < kPaletteSize; ++entry) {
        out.push_back(icon.palette[entry][2]); // blue, green, red, reserved
        out.push_back(icon.palette[entry][1]);
        out.push_back(icon.palette[entry][0]);
        out.push_back(0);
    }
    putColourBitmap(out, icon);
    out.insert(out.end(), maskBytes, 0); // 0: the pixel is drawn, nothing shows through
    return out;
}
