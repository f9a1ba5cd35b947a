// The BMP (device-independent bitmap) reader.
//
// loadDibImage reads a Windows BMP file, with its 14-byte file header or as a bare DIB, with a
// 40-byte info header or a 12-byte core header, and converts it to 24-bit RGB. On failure it
// shows one message box (caption "Error", owned by the focused window) and returns null.
#pragma once

#include <cstddef>
#include <cstdint>

struct DibImage {
    std::int32_t width;
    std::int32_t height;   // positive: rows run bottom to top
    unsigned char* pixels; // width * height pixels, 3 bytes each (red, green, blue), no row gaps
};

// Reads and converts the file; null after the loader's message box on any failure.
// The record and the pixel block are separate malloc allocations, released by freeDibImage.
DibImage* loadDibImage(const char* path);
void freeDibImage(DibImage* image);
