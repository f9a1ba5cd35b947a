// The BMP reader on pictures written by a common tool at test time: ImageMagick's RLE8 files,
// whose rows run on to the padded row length, decode to the picture they were made from.
#include "textures/dib_loader.h"

#include "platform/script/script.h"
#include "tests/textures/dib_test_support.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include <unistd.h>

using namespace dibtest;

namespace {

bool haveConvert() {
    return std::system("command -v convert >/dev/null 2>&1") == 0;
}

// A few dozen colours (fewer than the 200 asked for, so that none is merged): rows of long
// runs for the encoded mode, rows of changing colours for the absolute mode. Bottom row first.
Bytes sourcePicture(int width, int height) {
    Bytes rgb;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const int colour = y % 2 == 0 ? (x / 5 + y) % 40 : (x * x + 3 * y) % 40;
            rgb.push_back(static_cast<unsigned char>(colour * 6));
            rgb.push_back(static_cast<unsigned char>(255 - colour * 5));
            rgb.push_back(static_cast<unsigned char>(colour % 7 * 36));
        }
    }
    return rgb;
}

// A binary PPM, which wants the top row first.
void writePpm(const std::string& path, int width, int height, const Bytes& rgbBottomFirst) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << "P6\n" << width << " " << height << "\n255\n";
    const std::size_t rowBytes = static_cast<std::size_t>(width) * 3;
    for (int y = height - 1; y >= 0; --y) {
        out.write(reinterpret_cast<const char*>(rgbBottomFirst.data() + y * rowBytes),
                  static_cast<std::streamsize>(rowBytes));
    }
}

std::uint32_t compressionOf(const Bytes& file) {
    return file.size() < 34 ? 0xFFFFFFFF
                            : file[30] | (file[31] << 8) | (file[32] << 16) |
                                  (static_cast<std::uint32_t>(file[33]) << 24);
}

TEST(DibCommonTools, ImageMagickRle8DecodesToItsSourceAtEveryWidth) {
    if (!haveConvert()) {
        GTEST_SKIP() << "ImageMagick's convert is not installed (tools/install_deps.sh)";
    }
    const int height = 6;
    const std::string prefix = ::testing::TempDir() + "dibtest_im_" + std::to_string(getpid());
    for (int width = 1; width <= 40; ++width) {
        SCOPED_TRACE("width " + std::to_string(width));
        const Bytes source = sourcePicture(width, height);
        const std::string ppm = prefix + ".ppm";
        const std::string bmp = prefix + ".bmp";
        writePpm(ppm, width, height, source);
        const std::string command =
            "convert '" + ppm + "' -colors 200 -compress RLE 'BMP3:" + bmp + "' >/dev/null 2>&1";
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
        ASSERT_EQ(compressionOf(readFileBytes(bmp)), 1u) << "convert wrote no RLE8 file";

        script::reset();
        DibImage* image = loadDibImage(bmp.c_str());
        ASSERT_NE(image, nullptr) << (script::boxes().empty() ? "" : script::boxes()[0].text);
        EXPECT_EQ(image->width, width);
        EXPECT_EQ(image->height, height);
        const Bytes pixels(image->pixels, image->pixels + source.size());
        EXPECT_TRUE(pixels == source);
        freeDibImage(image);
        std::remove(ppm.c_str());
        std::remove(bmp.c_str());
    }
}

} // namespace
