// The BMP file loader: the file read and decoded, and on failure the loader's one box.
#include "textures/dib_loader.h"

#include "platform/platform.h"

namespace {

const char* const kCaption = "Error";

} // namespace

DibImage* loadDibImage(const char* path) {
    return loadDibImageWithDetails(path, nullptr);
}

DibImage* loadDibImageWithDetails(const char* path, DibDetails* details) {
    DibImage* image = nullptr;
    const DibStatus status = readDibFile(path, &image, details);
    if (status != DibStatus::ok) {
        MessageBoxA(GetFocus(), dibFailureText(status, path).c_str(), kCaption, MB_OK);
    }
    return image;
}
