// The BMP (device-independent bitmap) decoder: bytes in, a 24-bit RGB picture or the reason
// why not out. It knows no file and shows no message; the file loader (dib_loader.h) opens
// the file, hands the decoder its bytes and shows the one box.
//
// It reads a Windows BMP with its 14-byte file header or a bare DIB, with a 40-byte info
// header or a 12-byte core header: 1, 2, 4 and 8-bit palettes, RLE8 and RLE4, 16-bit 5-5-5 and
// bit fields, 24-bit, 32-bit plain and bit fields. The headers and the colour table come
// first; the pixel data is read only once they have been found sound, and through a small
// window, so a decode holds the picture and a constant whatever the bytes declare.
#pragma once

#include <cstddef>
#include <cstdint>

struct DibImage {
    std::int32_t width;
    std::int32_t height;   // positive: rows run bottom to top
    unsigned char* pixels; // width * height pixels, 3 bytes each (red, green, blue), no row gaps
};

// The longest edge of a picture the decoder decodes: 16384 pixels, the largest texture edge that
// desktop OpenGL implementations commonly take (GL_MAX_TEXTURE_SIZE; Mesa's llvmpipe reports it
// too). A longer edge never becomes a texture as it is: GLU scales the picture down to fit before
// the upload, so decoding it whole would only cost memory (RLE lets a file of a few hundred
// kilobytes declare gigabytes of pixels), and on llvmpipe GLU's size probe for a picture 2^26
// pixels wide ends the program. Such a picture is refused with "Out of memory." before anything
// is allocated for it.
constexpr std::int32_t kDibMaxEdge = 16384;
// So no picture has more pixels than this: 768 MiB once converted to RGB.
constexpr std::uint64_t kDibMaxPixels = std::uint64_t{kDibMaxEdge} * kDibMaxEdge;

enum class DibStatus {
    ok,
    unknownFormat,   // the info header is neither 40 nor 12 bytes long
    conversionError, // truncated, inconsistent or unsupported pixel data
    outOfMemory,     // an allocation failed, or an edge is longer than kDibMaxEdge
    unreadable,      // the bytes could not be had: a read failed, or the file could not be opened
};

// What the bytes said about themselves, filled in as far as the decoder got.
struct DibDetails {
    bool hasFileHeader;        // starts with the 14-byte "BM" header (else a bare DIB)
    std::uint32_t headerSize;  // the info header's own size field
    int bitCount;              // bits per pixel
    std::uint32_t compression; // 0 none, 1 RLE8, 2 RLE4, 3 bit-field masks
    bool topDown;              // stored top row first (negative height); the rows were flipped
};

// Bytes that are read a part at a time, such as an open file. read copies up to length bytes
// from offset into buffer and gives how many it copied: fewer only at the end of the bytes
// (they may have shrunk since size was told) or after a failure, which it reports in *failed.
struct DibReader {
    std::uint64_t size;
    std::size_t (*read)(void* context, std::uint64_t offset, unsigned char* buffer,
                        std::size_t length, bool* failed);
    void* context;
};

// Decodes a BMP file or bare DIB held in memory. On ok, *image is a new record for
// freeDibImage; otherwise *image is null and nothing stays allocated. details may be null.
DibStatus decodeDib(const unsigned char* data, std::size_t size, DibImage** image,
                    DibDetails* details);
// The same from a reader; unreadable when a read failed, whatever had been decoded.
DibStatus decodeDibFrom(const DibReader& reader, DibImage** image, DibDetails* details);

void freeDibImage(DibImage* image);

// Every block the decoder allocates (the record, the pixels, the window the bytes are read
// through) comes from this function, std::malloc unless a test installs its own to run out of
// memory on purpose. The blocks are released with std::free. Null restores std::malloc.
using DibAllocator = void* (*)(std::size_t size);
void setDibAllocator(DibAllocator allocate);
