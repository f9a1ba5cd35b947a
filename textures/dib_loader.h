// The BMP file loader: reads the file (dib_file.h), has it converted to 24-bit RGB
// (dib_decode.h) and, on any failure, shows its one message box: caption "Error", owned by
// the window that has the focus, with the text of what went wrong.
#pragma once

#include "textures/dib_file.h"

// Reads and converts the file; null after the loader's message box on any failure.
// The record and the pixel block are separate allocations, released by freeDibImage.
DibImage* loadDibImage(const char* path);
// loadDibImage that also tells what the file said about itself (details may be null).
DibImage* loadDibImageWithDetails(const char* path, DibDetails* details);
