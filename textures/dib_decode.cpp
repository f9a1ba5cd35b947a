// The BMP decoder: the headers, the colour table and every pixel format, read from a block in
// memory or from a reader a small piece at a time.
#include "textures/dib_decode.h"

#include <cstdint>
#include <cstdlib>

namespace {

constexpr std::uint32_t kInfoHeaderSize = 40;
constexpr std::uint32_t kCoreHeaderSize = 12;
constexpr std::size_t kFileHeaderSize = 14;
constexpr std::size_t kMaskBlockSize = 12; // three 32-bit masks after a 40-byte header
constexpr std::size_t kMaxPaletteEntries = 256;

// Everything before the pixel data that the decoder reads lies in the first kHeadBytes of a
// file: the file header, the longer info header, the masks and a colour table of 256 entries
// of 4 bytes. Only these are read before the header has been checked.
constexpr std::size_t kHeadBytes =
    kFileHeaderSize + kInfoHeaderSize + kMaskBlockSize + 4 * kMaxPaletteEntries;

// The pixel data of a file passes through a window of this size, uncompressed rows in pieces
// of kPiecePixels (a multiple of 8, so that every piece starts on a byte): the memory of a
// load is the picture and this, whatever the file holds.
constexpr std::size_t kWindowBytes = 64 * 1024;
constexpr std::int64_t kPiecePixels = 8192;
static_assert(kPiecePixels % 8 == 0 && kPiecePixels * 4 <= kWindowBytes,
              "a piece of 32-bit pixels fits the window");

constexpr std::uint32_t kCompressionNone = 0;
constexpr std::uint32_t kCompressionRle8 = 1;
constexpr std::uint32_t kCompressionRle4 = 2;
constexpr std::uint32_t kCompressionBitFields = 3;

// An RLE run of 255 pixels takes two bytes; a picture with more pixels per byte of encoded
// data than that could only come from a forged header, so it is refused as inconsistent
// before allocating. kDibMaxEdge bounds the memory whatever the data says; this tells a
// header forged larger than its data from a picture that is merely too big.
constexpr std::uint64_t kMaxRlePixelsPerByte = 128;

static_assert(kDibMaxPixels <= SIZE_MAX / 3, "the largest picture's pixel block fits a size_t");

DibAllocator g_allocate = std::malloc;

// Everything the header, the masks and the colour table say, checked against the file's size.
struct DibLayout {
    std::int64_t width;
    std::int64_t height; // rows, positive
    bool topDown;
    int bitCount;
    std::uint32_t compression;
    const unsigned char* palette; // in the file's head
    std::uint32_t paletteCount;
    std::uint32_t paletteEntrySize; // 4, or 3 after a core header
    std::uint32_t masks[3];         // red, green, blue
    std::uint64_t bitsOffset;       // where the pixel data begins in the file
    std::uint64_t bitsSize;         // bytes from there to the end of the file
};

// The bytes: all of them in memory, or a reader's, read through a window that holds no more of
// them than the decoder is looking at.
struct DibSource {
    const unsigned char* memory; // all the bytes; null when reading from reader
    const DibReader* reader;
    std::uint64_t size; // the file's size
    unsigned char* window;
    std::size_t capacity;
    std::uint64_t windowStart; // the file offset of window[0]
    std::size_t windowLength;  // bytes held
    bool readFailed;           // a read of the file failed: nothing decoded from it counts
};

std::uint32_t readU16(const unsigned char* p) {
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8);
}

std::uint32_t readU32(const unsigned char* p) {
    return readU16(p) | (readU16(p + 2) << 16);
}

std::int32_t readI32(const unsigned char* p) {
    return static_cast<std::int32_t>(readU32(p));
}

bool isPalettised(int bitCount) {
    return bitCount <= 8;
}

bool isRle(std::uint32_t compression) {
    return compression == kCompressionRle8 || compression == kCompressionRle4;
}

bool isKnownFormat(int bitCount, std::uint32_t compression) {
    switch (compression) {
    case kCompressionNone:
        return bitCount == 1 || bitCount == 2 || bitCount == 4 || bitCount == 8 || bitCount == 16 ||
               bitCount == 24 || bitCount == 32;
    case kCompressionRle8:
        return bitCount == 8;
    case kCompressionRle4:
        return bitCount == 4;
    case kCompressionBitFields:
        return bitCount == 16 || bitCount == 32;
    default:
        return false;
    }
}

// The number of zero bits below the lowest set bit of a mask that is not 0 (a loop rather than a
// compiler's builtin, which not every compiler has). Worked out once a piece of a row, not once
// a pixel.
int lowestSetBit(std::uint32_t mask) {
    int bit = 0;
    while ((mask & 1u) == 0) {
        mask >>= 1;
        ++bit;
    }
    return bit;
}

// A usable mask is empty (the channel reads 0) or one run of set bits inside the pixel.
bool isUsableMask(std::uint32_t mask, int bitCount) {
    if (bitCount < 32 && (mask >> bitCount) != 0) {
        return false;
    }
    if (mask == 0) {
        return true;
    }
    const std::uint64_t run = mask >> lowestSetBit(mask);
    return (run & (run + 1)) == 0;
}

void setDefaultMasks(DibLayout& layout) {
    if (layout.bitCount == 16) {
        layout.masks[0] = 0x7C00; // 5-5-5
        layout.masks[1] = 0x03E0;
        layout.masks[2] = 0x001F;
    } else {
        layout.masks[0] = 0x00FF0000;
        layout.masks[1] = 0x0000FF00;
        layout.masks[2] = 0x000000FF;
    }
}

// The fields of a 40-byte info header or a 12-byte core header, and whether they make sense.
DibStatus readInfoHeader(const unsigned char* header, std::uint32_t headerSize, DibLayout& layout,
                         std::uint32_t& coloursUsed) {
    std::int64_t height = 0;
    coloursUsed = 0;
    if (headerSize == kInfoHeaderSize) {
        layout.width = readI32(header + 4);
        height = readI32(header + 8);
        layout.bitCount = static_cast<int>(readU16(header + 14));
        layout.compression = readU32(header + 16);
        coloursUsed = readU32(header + 32);
        layout.paletteEntrySize = 4;
    } else {
        layout.width = readU16(header + 4);
        height = readU16(header + 6);
        layout.bitCount = static_cast<int>(readU16(header + 10));
        layout.compression = kCompressionNone;
        layout.paletteEntrySize = 3;
    }
    layout.topDown = height < 0;
    layout.height = layout.topDown ? -height : height;
    if (layout.width <= 0 || layout.height == 0) {
        return DibStatus::conversionError;
    }
    if (!isKnownFormat(layout.bitCount, layout.compression)) {
        return DibStatus::conversionError;
    }
    // RLE data has no top-down form.
    if (layout.topDown && isRle(layout.compression)) {
        return DibStatus::conversionError;
    }
    return DibStatus::ok;
}

// The channel masks: three words after a 40-byte header with bit-field compression, the fixed
// layouts otherwise. tableStart moves past the masks.
DibStatus readMasks(const unsigned char* data, std::uint64_t size, std::uint64_t& tableStart,
                    DibLayout& layout) {
    if (layout.compression == kCompressionBitFields) {
        if (size - tableStart < kMaskBlockSize) {
            return DibStatus::conversionError;
        }
        for (int channel = 0; channel < 3; ++channel) {
            layout.masks[channel] = readU32(data + tableStart + 4 * channel);
        }
        tableStart += kMaskBlockSize;
    } else if (!isPalettised(layout.bitCount)) {
        setDefaultMasks(layout);
    }
    if (layout.bitCount == 16 || layout.bitCount == 32) {
        for (std::uint32_t mask : layout.masks) {
            if (!isUsableMask(mask, layout.bitCount)) {
                return DibStatus::conversionError;
            }
        }
    }
    return DibStatus::ok;
}

// Places the colour table and the pixel data. The table holds coloursUsed entries, or all
// that the depth allows when it says 0; only the entries a pixel can name and the file holds
// before the pixels are used. A bare DIB's pixels follow the table directly.
DibStatus placeTableAndPixels(const unsigned char* data, std::uint64_t size, bool hasFileHeader,
                              std::uint64_t pixelOffset, std::uint64_t tableStart,
                              std::uint32_t coloursUsed, DibLayout& layout) {
    std::uint64_t tableEntries = coloursUsed;
    std::uint64_t usableEntries = 0;
    if (isPalettised(layout.bitCount)) {
        const std::uint64_t depthEntries = std::uint64_t{1} << layout.bitCount;
        if (tableEntries == 0) {
            tableEntries = depthEntries;
        }
        usableEntries = tableEntries < depthEntries ? tableEntries : depthEntries;
    }
    if (!hasFileHeader) {
        pixelOffset = tableStart + tableEntries * layout.paletteEntrySize;
    }
    if (pixelOffset < tableStart || pixelOffset > size) {
        return DibStatus::conversionError;
    }
    const std::uint64_t roomForTable = (pixelOffset - tableStart) / layout.paletteEntrySize;
    if (usableEntries > roomForTable) {
        usableEntries = roomForTable;
    }
    if (isPalettised(layout.bitCount) && usableEntries == 0) {
        return DibStatus::conversionError;
    }
    layout.palette = data + tableStart;
    layout.paletteCount = static_cast<std::uint32_t>(usableEntries);
    layout.bitsOffset = pixelOffset;
    layout.bitsSize = size - pixelOffset;
    return DibStatus::ok;
}

// Reads the headers and places the colour table and the pixel data in a file of size bytes.
// data holds the file's first bytes, at least kHeadBytes of them or the whole file: every read
// here ends before kHeadBytes, so checking it against the file's size suffices.
DibStatus parseLayout(const unsigned char* data, std::uint64_t size, DibLayout& layout,
                      DibDetails& details) {
    std::size_t dibStart = 0;
    std::uint64_t pixelOffset = 0;
    details.hasFileHeader = size >= 2 && data[0] == 'B' && data[1] == 'M';
    if (details.hasFileHeader) {
        if (size < kFileHeaderSize) {
            return DibStatus::conversionError;
        }
        pixelOffset = readU32(data + 10);
        dibStart = kFileHeaderSize;
    }
    if (size - dibStart < 4) {
        return DibStatus::conversionError;
    }
    const std::uint32_t headerSize = readU32(data + dibStart);
    details.headerSize = headerSize;
    if (headerSize != kInfoHeaderSize && headerSize != kCoreHeaderSize) {
        return DibStatus::unknownFormat;
    }
    if (size - dibStart < headerSize) {
        return DibStatus::conversionError;
    }
    std::uint32_t coloursUsed = 0;
    DibStatus status = readInfoHeader(data + dibStart, headerSize, layout, coloursUsed);
    details.bitCount = layout.bitCount;
    details.compression = layout.compression;
    details.topDown = layout.topDown;
    std::uint64_t tableStart = dibStart + headerSize;
    if (status == DibStatus::ok) {
        status = readMasks(data, size, tableStart, layout);
    }
    if (status == DibStatus::ok) {
        status = placeTableAndPixels(data, size, details.hasFileHeader, pixelOffset, tableStart,
                                     coloursUsed, layout);
    }
    return status;
}

std::uint64_t rowStride(const DibLayout& layout) {
    return (static_cast<std::uint64_t>(layout.width) * layout.bitCount + 31) / 32 * 4;
}

// Refuses pictures larger than the pixel data could describe, before anything is allocated.
bool fitsPixelData(const DibLayout& layout) {
    const std::uint64_t rows = static_cast<std::uint64_t>(layout.height);
    if (isRle(layout.compression)) {
        const std::uint64_t pixels = static_cast<std::uint64_t>(layout.width) * rows;
        return pixels / kMaxRlePixelsPerByte <= layout.bitsSize;
    }
    return rowStride(layout) <= layout.bitsSize / rows;
}

// Up to length bytes from offset, length at most the window's capacity: *bytes
// points at them and the result is how many there are, fewer at the end.
std::size_t sourceBytes(DibSource& source, std::uint64_t offset, std::size_t length,
                        const unsigned char** bytes) {
    if (offset >= source.size) {
        return 0;
    }
    if (length > source.size - offset) {
        length = static_cast<std::size_t>(source.size - offset);
    }
    if (source.memory != nullptr) {
        *bytes = source.memory + offset;
        return length;
    }
    if (offset < source.windowStart || offset - source.windowStart + length > source.windowLength) {
        const std::uint64_t rest = source.size - offset;
        const std::size_t fill =
            rest < source.capacity ? static_cast<std::size_t>(rest) : source.capacity;
        source.windowStart = offset;
        source.windowLength = source.reader->read(source.reader->context, offset, source.window,
                                                  fill, &source.readFailed);
    }
    const std::size_t skipped = static_cast<std::size_t>(offset - source.windowStart);
    const std::size_t held = source.windowLength - skipped;
    *bytes = source.window + skipped;
    return length < held ? length : held;
}

// A reader is read through a window no larger than the pixel data; a block in memory needs none.
bool openWindow(DibSource& source, const DibLayout& layout) {
    if (source.memory != nullptr || layout.bitsSize == 0) {
        return true;
    }
    source.capacity =
        layout.bitsSize < kWindowBytes ? static_cast<std::size_t>(layout.bitsSize) : kWindowBytes;
    source.window = static_cast<unsigned char*>(g_allocate(source.capacity));
    return source.window != nullptr;
}

void putPaletteColour(const DibLayout& layout, std::uint32_t index, unsigned char* out) {
    const unsigned char* entry = layout.palette + std::size_t{index} * layout.paletteEntrySize;
    out[0] = entry[2];
    out[1] = entry[1];
    out[2] = entry[0];
}

// round(value * 255 / (2^bits - 1)); shift is lowestSetBit(mask).
unsigned char scaleChannel(std::uint32_t pixel, std::uint32_t mask, int shift) {
    if (mask == 0) {
        return 0;
    }
    const std::uint64_t maximum = mask >> shift;
    const std::uint64_t value = (pixel & mask) >> shift;
    return static_cast<unsigned char>((value * 510 + maximum) / (2 * maximum));
}

// count pixels of a row from in, which starts on a byte.
bool decodePalettisedPiece(const DibLayout& layout, const unsigned char* in, std::int64_t count,
                           unsigned char* out) {
    const int bits = layout.bitCount;
    const std::uint32_t indexMask = (1u << bits) - 1;
    for (std::int64_t x = 0; x < count; ++x) {
        const std::uint64_t bitPos = static_cast<std::uint64_t>(x) * bits;
        const int shift = 8 - bits - static_cast<int>(bitPos % 8);
        const std::uint32_t index = (in[bitPos / 8] >> shift) & indexMask;
        if (index >= layout.paletteCount) {
            return false;
        }
        putPaletteColour(layout, index, out + 3 * x);
    }
    return true;
}

void decodeTrueColourPiece(const DibLayout& layout, const unsigned char* in, std::int64_t count,
                           unsigned char* out) {
    int shifts[3] = {0, 0, 0};
    for (int channel = 0; channel < 3; ++channel) {
        if (layout.masks[channel] != 0) {
            shifts[channel] = lowestSetBit(layout.masks[channel]);
        }
    }
    for (std::int64_t x = 0; x < count; ++x, out += 3) {
        if (layout.bitCount == 24) {
            const unsigned char* p = in + 3 * x;
            out[0] = p[2];
            out[1] = p[1];
            out[2] = p[0];
            continue;
        }
        const std::uint32_t pixel =
            layout.bitCount == 16 ? readU16(in + 2 * x) : readU32(in + 4 * x);
        for (int channel = 0; channel < 3; ++channel) {
            out[channel] = scaleChannel(pixel, layout.masks[channel], shifts[channel]);
        }
    }
}

// Each row is read in pieces of kPiecePixels, so that a row of any length fits the window.
bool decodeUncompressed(const DibLayout& layout, DibSource& source, unsigned char* pixels) {
    const std::uint64_t stride = rowStride(layout);
    const std::size_t outStride = static_cast<std::size_t>(layout.width) * 3;
    for (std::int64_t row = 0; row < layout.height; ++row) {
        const std::int64_t outRow = layout.topDown ? layout.height - 1 - row : row;
        unsigned char* out = pixels + outRow * outStride;
        for (std::int64_t x = 0; x < layout.width; x += kPiecePixels) {
            const std::int64_t count =
                layout.width - x < kPiecePixels ? layout.width - x : kPiecePixels;
            const std::size_t bytes = static_cast<std::size_t>((count * layout.bitCount + 7) / 8);
            const std::uint64_t offset = layout.bitsOffset + row * stride + x * layout.bitCount / 8;
            const unsigned char* in = nullptr;
            if (sourceBytes(source, offset, bytes, &in) < bytes) {
                return false; // only when the file shrank: the sizes were checked before
            }
            if (!isPalettised(layout.bitCount)) {
                decodeTrueColourPiece(layout, in, count, out + 3 * x);
            } else if (!decodePalettisedPiece(layout, in, count, out + 3 * x)) {
                return false;
            }
        }
    }
    return true;
}

// Writes the pixels of a run or an absolute block at the cursor: RLE8 takes one index per byte,
// RLE4 two per byte (high nibble first). A run repeats its one byte; an absolute block reads
// count indices from source. Pixels past the end of the row are dropped unseen: common
// encoders fill each row out to its padded length in the file.
bool writeRlePixels(const DibLayout& layout, std::int64_t x, std::int64_t y, std::uint32_t count,
                    const unsigned char* source, bool repeat, unsigned char* pixels) {
    if (y >= layout.height) {
        return false;
    }
    const std::int64_t room = layout.width - x;
    const std::uint32_t shown = count < room ? count : static_cast<std::uint32_t>(room);
    unsigned char* out = pixels + (y * layout.width + x) * 3;
    for (std::uint32_t i = 0; i < shown; ++i, out += 3) {
        std::uint32_t index = 0;
        if (layout.compression == kCompressionRle8) {
            index = repeat ? source[0] : source[i];
        } else {
            const unsigned char byte = repeat ? source[0] : source[i / 2];
            index = (i % 2 == 0) ? (byte >> 4) : (byte & 0x0F);
        }
        if (index >= layout.paletteCount) {
            return false;
        }
        putPaletteColour(layout, index, out);
    }
    return true;
}

// The cursor after count pixels from x: it stops at the end of the row.
std::int64_t advanceInRow(const DibLayout& layout, std::int64_t x, std::uint32_t count) {
    return count < layout.width - x ? x + count : layout.width;
}

// Pixels that the codes skip (end of line, delta, early end of the picture) keep colour 0.
// The cursor never passes the end of its row: x stays at most the width.
bool decodeRle(const DibLayout& layout, DibSource& source, unsigned char* pixels) {
    const std::size_t pixelCount = static_cast<std::size_t>(layout.width * layout.height);
    for (std::size_t i = 0; i < pixelCount; ++i) {
        putPaletteColour(layout, 0, pixels + 3 * i);
    }
    std::int64_t x = 0;
    std::int64_t y = 0;
    std::uint64_t pos = layout.bitsOffset;
    for (;;) {
        const unsigned char* code = nullptr;
        if (sourceBytes(source, pos, 2, &code) < 2) {
            // Data that ends without the end-of-picture code is whole only after the last row.
            return y >= layout.height;
        }
        const std::uint32_t count = code[0];
        const unsigned char value = code[1];
        pos += 2;
        if (count > 0) {
            if (!writeRlePixels(layout, x, y, count, &value, true, pixels)) {
                return false;
            }
            x = advanceInRow(layout, x, count);
        } else if (value == 0) { // end of line
            x = 0;
            ++y;
        } else if (value == 1) { // end of picture
            return true;
        } else if (value == 2) { // delta: move right and up
            const unsigned char* move = nullptr;
            if (sourceBytes(source, pos, 2, &move) < 2) {
                return false;
            }
            x += move[0];
            y += move[1];
            pos += 2;
            if (x > layout.width || y > layout.height) {
                return false;
            }
        } else { // absolute run of `value` pixels, padded to a 16-bit boundary
            const std::size_t bytes =
                layout.compression == kCompressionRle8 ? value : (value + 1) / 2;
            const unsigned char* run = nullptr;
            if (sourceBytes(source, pos, bytes, &run) < bytes ||
                !writeRlePixels(layout, x, y, value, run, false, pixels)) {
                return false;
            }
            x = advanceInRow(layout, x, value);
            pos += bytes + (bytes % 2); // a missing pad byte at the very end ends the data
        }
    }
}

DibStatus decodeLayout(const DibLayout& layout, DibSource& source, DibImage** image) {
    if (!fitsPixelData(layout)) {
        return DibStatus::conversionError;
    }
    // Checked after the sizes have been found consistent with the data, so that a forged
    // header keeps its conversion error.
    if (layout.width > kDibMaxEdge || layout.height > kDibMaxEdge) {
        return DibStatus::outOfMemory;
    }
    const std::uint64_t pixelCount = static_cast<std::uint64_t>(layout.width * layout.height);
    const std::size_t pixelBytes = static_cast<std::size_t>(pixelCount) * 3;
    auto* record = static_cast<DibImage*>(g_allocate(sizeof(DibImage)));
    auto* pixels = static_cast<unsigned char*>(record ? g_allocate(pixelBytes) : nullptr);
    if (pixels == nullptr || !openWindow(source, layout)) {
        std::free(pixels);
        std::free(record);
        return DibStatus::outOfMemory;
    }
    const bool decoded = isRle(layout.compression) ? decodeRle(layout, source, pixels)
                                                   : decodeUncompressed(layout, source, pixels);
    std::free(source.window);
    source.window = nullptr;
    if (!decoded) {
        std::free(pixels);
        std::free(record);
        return DibStatus::conversionError;
    }
    record->width = static_cast<std::int32_t>(layout.width);
    record->height = static_cast<std::int32_t>(layout.height);
    record->pixels = pixels;
    *image = record;
    return DibStatus::ok;
}

// The headers and the colour table first, from the file's head; the pixel data only once they
// have been found sound.
DibStatus decodeFrom(const unsigned char* head, DibSource& source, DibImage** image,
                     DibDetails& details) {
    DibLayout layout{};
    const DibStatus status = parseLayout(head, source.size, layout, details);
    if (status != DibStatus::ok) {
        return status;
    }
    return decodeLayout(layout, source, image);
}

} // namespace

DibStatus decodeDib(const unsigned char* data, std::size_t size, DibImage** image,
                    DibDetails* details) {
    *image = nullptr;
    DibDetails scratch{};
    DibDetails& info = details ? *details : scratch;
    info = DibDetails{};
    if (data == nullptr) {
        return DibStatus::conversionError;
    }
    DibSource source{};
    source.memory = data;
    source.size = size;
    return decodeFrom(data, source, image, info);
}

DibStatus decodeDibFrom(const DibReader& reader, DibImage** image, DibDetails* details) {
    *image = nullptr;
    DibDetails scratch{};
    DibDetails& info = details ? *details : scratch;
    info = DibDetails{};
    DibSource source{};
    source.reader = &reader;
    source.size = reader.size;
    unsigned char head[kHeadBytes];
    const std::size_t wanted =
        reader.size < kHeadBytes ? static_cast<std::size_t>(reader.size) : kHeadBytes;
    const std::size_t got = reader.read(reader.context, 0, head, wanted, &source.readFailed);
    if (got == 0 || source.readFailed) {
        return DibStatus::unreadable;
    }
    if (got < wanted) {
        source.size = got; // the bytes shrank since their size was told: decode what is there
    }
    const DibStatus status = decodeFrom(head, source, image, info);
    if (source.readFailed) {
        freeDibImage(*image);
        *image = nullptr;
        return DibStatus::unreadable;
    }
    return status;
}

void freeDibImage(DibImage* image) {
    if (image == nullptr) {
        return;
    }
    std::free(image->pixels);
    std::free(image);
}

void setDibAllocator(DibAllocator allocate) {
    g_allocate = allocate ? allocate : std::malloc;
}
