// The PNG files of the benchmark's screenshot and the reference pictures: written and read
// back bottom row first, stored the right way up, and failures reported with a reason.
#include "tools/picture_io/png_file.h"

#include <gtest/gtest.h>
#include <png.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace {

using picture_io::RgbPicture;

std::string scratchPath(const char* name) {
    return testing::TempDir() + "picture_io_" + name;
}

// Three columns, so that a row is 9 bytes and no alignment of 4 can hide a wrong stride; every
// pixel a different colour.
RgbPicture threeByTwo() {
    RgbPicture picture;
    picture.width = 3;
    picture.height = 2;
    picture.rgb = {255, 0,  0,  0,  255, 0,  0,  0,  255, // bottom row: red, green, blue
                   10,  20, 30, 40, 50,  60, 70, 80, 90}; // top row
    return picture;
}

TEST(PngFile, ReadsBackWhatItWrote) {
    const std::string path = scratchPath("round_trip.png");
    std::string error;
    ASSERT_TRUE(picture_io::writePng(path, threeByTwo(), &error)) << error;
    RgbPicture read;
    ASSERT_TRUE(picture_io::readPng(path, &read, &error)) << error;
    std::remove(path.c_str());
    EXPECT_EQ(read.width, 3);
    EXPECT_EQ(read.height, 2);
    EXPECT_EQ(read.rgb, threeByTwo().rgb);
}

// A PNG stores its top row first: a picture read back from GL (bottom row first) must come out
// upright in any viewer, not only when read back by the same code.
TEST(PngFile, StoresTheTopRowFirst) {
    const std::string path = scratchPath("upright.png");
    ASSERT_TRUE(picture_io::writePng(path, threeByTwo()));
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    ASSERT_NE(png_image_begin_read_from_file(&image, path.c_str()), 0) << image.message;
    image.format = PNG_FORMAT_RGB;
    std::vector<std::uint8_t> topDown(PNG_IMAGE_SIZE(image));
    ASSERT_NE(png_image_finish_read(&image, nullptr, topDown.data(), 0, nullptr), 0)
        << image.message;
    std::remove(path.c_str());
    const std::vector<std::uint8_t> expected = {10,  20, 30, 40, 50,  60, 70, 80, 90,
                                                255, 0,  0,  0,  255, 0,  0,  0,  255};
    EXPECT_EQ(topDown, expected);
}

TEST(PngFile, ReportsWhatCannotBeDone) {
    std::string error;
    EXPECT_FALSE(picture_io::writePng("/nonexistent-folder/picture.png", threeByTwo(), &error));
    EXPECT_FALSE(error.empty());

    error.clear();
    RgbPicture read;
    EXPECT_FALSE(picture_io::readPng("/nonexistent-folder/picture.png", &read, &error));
    EXPECT_FALSE(error.empty());

    const std::string notPng = scratchPath("not_a.png");
    std::ofstream(notPng, std::ios::binary) << "GIF89a, not a PNG at all";
    error.clear();
    EXPECT_FALSE(picture_io::readPng(notPng, &read, &error));
    EXPECT_FALSE(error.empty());
    std::remove(notPng.c_str());

    // Bytes that do not match the size would be read past their end.
    RgbPicture cut = threeByTwo();
    cut.rgb.pop_back();
    const std::string path = scratchPath("cut.png");
    std::remove(path.c_str());
    error.clear();
    EXPECT_FALSE(picture_io::writePng(path, cut, &error));
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(std::ifstream(path).good());
}

} // namespace
