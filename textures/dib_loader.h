// The BMP (device-independent bitmap) reader.
//
// loadDibImage reads a Windows BMP file, with its 14-byte file header or as a bare DIB, with a
// 40-byte info header or a 12-byte core header, and converts it to 24-bit RGB. On failure it
// shows one message box (caption "Error", owned by the focused window) and returns null.
// It reads the headers first and then no more of the file than the picture needs, through a
// small window: a load holds the decoded picture and a constant, whatever the file's size.
#pragma once

#include <cstddef>
#include <cstdint>

struct DibImage {
    std::int32_t width;
    std::int32_t height;   // positive: rows run bottom to top
    unsigned char* pixels; // width * height pixels, 3 bytes each (red, green, blue), no row gaps
};

// The largest picture the loader decodes: 16384 x 16384 pixels, 768 MiB once converted to RGB.
// 16384 is the largest texture edge that desktop OpenGL implementations commonly take
// (GL_MAX_TEXTURE_SIZE; Mesa's llvmpipe reports it too). A picture of more pixels has an edge
// past that, and GLU scales it down to fit before the upload, so decoding it whole would only
// cost memory: RLE lets a file of a few megabytes declare gigabytes of pixels. Such a picture is
// refused with "Out of memory." before anything is allocated for it.
constexpr std::uint64_t kDibMaxPixels = std::uint64_t{16384} * 16384;

// Reads and converts the file; null after the loader's message box on any failure.
// The record and the pixel block are separate malloc allocations, released by freeDibImage.
DibImage* loadDibImage(const char* path);
void freeDibImage(DibImage* image);

// ---- The decoder behind loadDibImage, for tools and tests -------------------------------------

enum class DibStatus {
    ok,
    unknownFormat,   // the info header is neither 40 nor 12 bytes long
    conversionError, // truncated, inconsistent or unsupported pixel data
    outOfMemory,     // an allocation failed, or the picture has more than kDibMaxPixels
};

// What the file said about itself, filled in as far as the decoder got.
struct DibDetails {
    bool hasFileHeader;        // starts with the 14-byte "BM" header (else a bare DIB)
    std::uint32_t headerSize;  // the info header's own size field
    int bitCount;              // bits per pixel
    std::uint32_t compression; // 0 none, 1 RLE8, 2 RLE4, 3 bit-field masks
    bool topDown;              // stored top row first (negative height); the rows were flipped
};

// Decodes a BMP file or bare DIB held in memory. Shows no message. On ok, *image is a new
// record for freeDibImage; otherwise *image is null and nothing stays allocated. details may
// be null.
DibStatus decodeDib(const unsigned char* data, std::size_t size, DibImage** image,
                    DibDetails* details);

// loadDibImage that also tells what the file said about itself (details may be null).
DibImage* loadDibImageWithDetails(const char* path, DibDetails* details);

// The message box text for a failed decode ("Image file conversion error." and so on).
const char* dibStatusText(DibStatus status);

// Every block the loader allocates (the record, the pixels, the window a file is read through)
// comes from this function, std::malloc unless a test installs its own to run out of memory on
// purpose.
// The blocks are released with std::free. Null restores std::malloc.
using DibAllocator = void* (*)(std::size_t size);
void setDibAllocator(DibAllocator allocate);
