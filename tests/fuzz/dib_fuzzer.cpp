// libFuzzer target: the BMP decoder on arbitrary bytes. Besides the sanitizers' findings it
// stops on a broken promise: a picture with no pixels, a record left behind after a refusal,
// a pixel that depends on what the allocator happened to leave in memory, or a file that the
// loader, reading it piece by piece, makes into something else than the same bytes in memory.
#include "textures/dib_file.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include <sys/mman.h>
#include <unistd.h>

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

// The input as a file in memory, read by the loader (without its box) through its /proc path.
DibImage* loadAsFile(const std::uint8_t* data, std::size_t size) {
    static const int fd = memfd_create("dib_fuzzer", MFD_CLOEXEC);
    static const std::string path = "/proc/self/fd/" + std::to_string(fd);
    if (fd < 0 || ftruncate(fd, 0) != 0 ||
        (size > 0 && pwrite(fd, data, size, 0) != static_cast<ssize_t>(size))) {
        std::abort();
    }
    DibImage* image = nullptr;
    readDibFile(path.c_str(), &image, nullptr);
    return image;
}

bool samePicture(const DibImage* a, const DibImage* b) {
    if (a == nullptr || b == nullptr) {
        return a == b;
    }
    return a->width == b->width && a->height == b->height &&
           std::memcmp(a->pixels, b->pixels, std::size_t{3} * a->width * a->height) == 0;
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
    DibImage* fromFile = loadAsFile(data, size);
    if (!samePicture(first, fromFile)) {
        std::abort();
    }
    freeDibImage(fromFile);
    freeDibImage(first);
    freeDibImage(second);
    return 0;
}
