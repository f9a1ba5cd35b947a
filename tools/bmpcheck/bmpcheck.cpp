// bmpcheck FILE...            one line per file: "FILE: WIDTHxHEIGHT" or "FILE: rejected: TEXT"
// bmpcheck --ppm OUT.ppm FILE also writes the decoded picture as a binary PPM, top row first;
//                             a file OUT.ppm that is there already is written over only when
//                             it is a PPM that bmpcheck wrote
// Exit status: 0 when every file was accepted and every line written, 1 otherwise, 2 on a
// usage error or an OUT.ppm that it will not write over.
#include "textures/dib_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>

namespace {

const char* const kUsage = "usage: bmpcheck FILE...\n"
                           "       bmpcheck --ppm OUT.ppm FILE\n";

// The first bytes of every PPM that bmpcheck writes, and how it knows one again.
const char kPpmMark[] = "P6\n# written by bmpcheck\n";

int usageError(const char* why) {
    std::fprintf(stderr, "bmpcheck: %s\n%s", why, kUsage);
    return 2;
}

// True when path is free to write: no file there, something that is not a regular file (a
// device, a pipe), or a PPM that bmpcheck wrote.
bool mayWrite(const char* path) {
    std::error_code error;
    const std::filesystem::file_status status = std::filesystem::status(path, error);
    if (!std::filesystem::exists(status) || !std::filesystem::is_regular_file(status)) {
        return true;
    }
    std::FILE* in = std::fopen(path, "rb");
    if (in == nullptr) {
        return false;
    }
    char head[sizeof kPpmMark - 1] = {};
    const bool marked = std::fread(head, 1, sizeof head, in) == sizeof head &&
                        std::memcmp(head, kPpmMark, sizeof head) == 0;
    std::fclose(in);
    return marked;
}

bool writePpm(const char* path, const DibImage& image) {
    std::FILE* out = std::fopen(path, "wb");
    if (out == nullptr) {
        return false;
    }
    std::fprintf(out, "%s%d %d\n255\n", kPpmMark, image.width, image.height);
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
        const int why = errno;
        std::fflush(stdout);
        std::fprintf(stderr, "bmpcheck: cannot write %s: %s\n", ppmPath, std::strerror(why));
        ok = false;
    }
    freeDibImage(image);
    return ok;
}

// Standard output is written only when it is flushed: a full disk or a closed pipe shows here.
// A failure to write standard error cannot be told, only given as the status.
int finish(int status) {
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
        std::fprintf(stderr, "bmpcheck: cannot write standard output: %s\n", std::strerror(errno));
        status = status == 0 ? 1 : status;
    }
    if (std::fflush(stderr) != 0 || std::ferror(stderr)) {
        status = status == 0 ? 1 : status;
    }
    return status;
}

int run(int argc, char** argv) {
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
        if (!mayWrite(ppmPath)) {
            std::fprintf(stderr,
                         "bmpcheck: %s is not a PPM that bmpcheck wrote: not written over\n",
                         ppmPath);
            return 2;
        }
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

} // namespace

int main(int argc, char** argv) {
    return finish(run(argc, argv));
}
