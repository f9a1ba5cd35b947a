// A BMP file read and decoded without a word to the user, and the texts that tell what went
// wrong: the loader's box (dib_loader.h) shows them, the tools print them.
#pragma once

#include "textures/dib_decode.h"

#include <string>

// Opens the file for reading and decodes it: ok with *image set, or why not (unreadable when
// the file cannot be opened or read). details may be null.
DibStatus readDibFile(const char* path, DibImage** image, DibDetails* details);

// The text for a failed read of path: "Failed to open DIB file <path>.\n" for an unreadable
// file, else "Unknown DIB file format.", "Image file conversion error." or "Out of memory.".
std::string dibFailureText(DibStatus status, const char* path);
