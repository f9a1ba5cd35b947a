// bmpcheck FILE...            one line per file: "FILE: WIDTHxHEIGHT" or "FILE: rejected: TEXT"
// bmpcheck --ppm OUT.ppm FILE also writes the decoded picture as a binary PPM, top row first
// Exit status: 0 when every file was accepted, 1 otherwise, 2 on a usage error.
#include "textures/dib_file.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

const char* const kUsage = "usage: bmpcheck FILE...\n"
                           "       bmpcheck --ppm OUT.ppm FILE\n";

int usageError(const char* why) {
    std::fprintf(stderr, "bmpcheck: %s\n%s", why, kUsage);
    return 2;
}

bool writePpm(const char* path, const DibImage& image) {
    std::FILE* out = std::fopen(path, "wb");
    if (out == nullptr) {
        return false;
    }
    std::fprintf(out, "P6\n%d %d\n255\n", image.width, image.height);
    const std::size_t rowBytes = static_cast<std::size_t>(image.width) * 3;
    // The loader gives the bottom row first; PPM wants the top row first.
    for (std::int32_t row = image.height - 1; row >= 0; --row) {
        std::fwrite(image.pixels + row * rowBytes, 1, rowBytes, out);
    }
    const bool written = !std::ferror(out);
    return std::fclose(out) == 0 && written;
}

// Prints the file's line, and on standard error what the demo's loader would show in its box
// (caption "Error"); true when the loader accepted it (and the PPM, if any, was written).
bool checkFile(const char* path, const char* ppmPath) {
    DibDetails details{};
    DibImage* image = nullptr;
    const DibStatus status = readDibFile(path, &image, &details);
    if (status != DibStatus::ok) {
        std::string text = dibFailureText(status, path);
        while (!text.empty() && text.back() == '\n') {
            text.pop_back();
        }
        std::fprintf(stderr, "Error: %s\n", text.c_str());
        std::printf("%s: rejected: %s\n", path, text.c_str());
        return false;
    }
    std::printf("%s: %dx%d", path, image->width, image->height);
    // The demo's pictures should be bottom-up with a width that is a multiple of 4.
    if (image->width % 4 != 0) {
        std::printf(", warning: width not a multiple of 4");
    }
    if (details.topDown) {
        std::printf(", warning: stored top-down");
    }
    std::printf("\n");
    bool ok = true;
    if (ppmPath != nullptr && !writePpm(ppmPath, *image)) {
        std::fflush(stdout);
        std::fprintf(stderr, "bmpcheck: cannot write %s\n", ppmPath);
        ok = false;
    }
    freeDibImage(image);
    return ok;
}

} // namespace

int main(int argc, char** argv) {
    const char* ppmPath = nullptr;
    int first = 1;
    if (argc < 2) {
        return usageError("no file given");
    }
    if (std::strcmp(argv[1], "--ppm") == 0) {
        if (argc != 4) {
            return usageError("--ppm takes an output file and exactly one BMP file");
        }
        ppmPath = argv[2];
        first = 3;
    } else if (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0) {
        std::printf("%s", kUsage);
        return 0;
    } else if (argv[1][0] == '-' && argv[1][1] != '\0') {
        return usageError("unknown option");
    }
    bool allAccepted = true;
    for (int i = first; i < argc; ++i) {
        allAccepted = checkFile(argv[i], ppmPath) && allAccepted;
    }
    return allAccepted ? 0 : 1;
}
