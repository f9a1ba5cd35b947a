// A BMP file read and decoded: opened for reading, its bytes handed to the decoder a piece at
// a time; and the texts of the loader's box.
#include "textures/dib_file.h"

#include "platform/platform.h"

namespace {

std::size_t readFromFile(void* context, std::uint64_t offset, unsigned char* buffer,
                         std::size_t length, bool* failed) {
    return readFileAt(*static_cast<const ReadableFile*>(context), offset, buffer, length, failed);
}

} // namespace

DibStatus readDibFile(const char* path, DibImage** image, DibDetails* details) {
    *image = nullptr;
    if (details != nullptr) {
        *details = DibDetails{};
    }
    ReadableFile file{};
    if (path == nullptr || !openFileForReading(path, &file)) {
        return DibStatus::unreadable;
    }
    const DibReader reader{file.size, readFromFile, &file};
    const DibStatus status = decodeDibFrom(reader, image, details);
    closeFileForReading(file);
    return status;
}

std::string dibFailureText(DibStatus status, const char* path) {
    switch (status) {
    case DibStatus::ok:
        return "";
    case DibStatus::unreadable:
        return std::string("Failed to open DIB file ") + (path ? path : "") + ".\n";
    case DibStatus::unknownFormat:
        return "Unknown DIB file format.";
    case DibStatus::outOfMemory:
        return "Out of memory.";
    case DibStatus::conversionError:
        break;
    }
    return "Image file conversion error.";
}
