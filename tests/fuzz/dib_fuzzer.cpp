// libFuzzer target: the BMP decoder on arbitrary bytes. Besides the sanitizers' findings it
// stops on a broken promise: a picture with no pixels, a record left behind after a refusal,
// or a pixel that depends on what the allocator happened to leave in memory.
#include "textures/dib_loader.h"

#include "shell/platform.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

unsigned char g_fill = 0;

// Fresh blocks hold a known pattern, so that two decodes with different patterns show a
// pixel that the decoder never wrote.
void* patternAllocate(std::size_t size) {
    void* block = std::malloc(size);
    if (block != nullptr) {
        std::memset(block, g_fill, size);
    }
    return block;
}

DibStatus decodeWithFill(const std::uint8_t* data, std::size_t size, unsigned char fill,
                         DibImage** image) {
    g_fill = fill;
    return decodeDib(data, size, image, nullptr);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    setDibAllocator(patternAllocate);
    DibImage* first = nullptr;
    DibImage* second = nullptr;
    const DibStatus status = decodeWithFill(data, size, 0x00, &first);
    const DibStatus again = decodeWithFill(data, size, 0xFF, &second);
    if (status != again || (status == DibStatus::ok) != (first != nullptr) ||
        (again == DibStatus::ok) != (second != nullptr)) {
        std::abort();
    }
    if (first != nullptr) {
        if (first->width <= 0 || first->height <= 0 || first->width != second->width ||
            first->height != second->height) {
            std::abort();
        }
        const std::size_t bytes = std::size_t{3} * first->width * first->height;
        if (std::memcmp(first->pixels, second->pixels, bytes) != 0) {
            std::abort(); // some pixel was never written
        }
    }
    freeDibImage(first);
    freeDibImage(second);
    return 0;
}

// The decoder shares its file with loadDibImage, whose message box the fuzzer never reaches.
int MessageBoxA(HWND, const char*, const char*, UINT) {
    return IDOK;
}

HWND GetFocus() {
    return nullptr;
}
