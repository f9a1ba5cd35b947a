// The menu icons that the build drew for the hicolor theme, read back and held against the icon
// table pixel by pixel: each table pixel a square of whole pixels.
#include "app/app_resource_ids.h"
#include "tools/make_icon/icon_png.h"
#include "tools/picture_io/png_file.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace {

std::vector<int> iconSizes() {
    std::vector<int> sizes;
    std::istringstream list(ICON_SIZES); // "32,64,..."
    for (std::string size; std::getline(list, size, ',');) {
        sizes.push_back(std::stoi(size));
    }
    return sizes;
}

TEST(IconPngTest, EveryWrittenIconIsTheTableInWholePixelSquares) {
    const IconResource* icon = findIconResource(IDI_APP_ICON);
    ASSERT_NE(icon, nullptr);
    const std::string digits = "0123456789abcdef";
    ASSERT_FALSE(iconSizes().empty());
    for (int size : iconSizes()) {
        const std::string path = std::string(ICON_FOLDER) + "/" + std::to_string(size) + "x" +
                                 std::to_string(size) + "/" + ICON_NAME + ".png";
        picture_io::RgbPicture picture;
        std::string error;
        ASSERT_TRUE(picture_io::readPng(path, &picture, &error)) << path << ": " << error;
        ASSERT_EQ(picture.width, size) << path;
        ASSERT_EQ(picture.height, size) << path;
        const int scale = size / icon->width;
        for (int y = 0; y < size; ++y) {
            for (int x = 0; x < size; ++x) {
                const auto* entry = icon->palette[digits.find(icon->rows[y / scale][x / scale])];
                // The picture's rows go bottom to top, the table's top to bottom.
                const std::size_t at = 3 * (static_cast<std::size_t>(size - 1 - y) * size + x);
                ASSERT_EQ(picture.rgb[at], entry[0]) << path << " red at " << x << "," << y;
                ASSERT_EQ(picture.rgb[at + 1], entry[1]) << path << " green at " << x << "," << y;
                ASSERT_EQ(picture.rgb[at + 2], entry[2]) << path << " blue at " << x << "," << y;
            }
        }
    }
}

TEST(IconPngTest, NoPictureForASizeThatIsNoWholeMultipleOfTheTable) {
    const IconResource* icon = findIconResource(IDI_APP_ICON);
    ASSERT_NE(icon, nullptr);
    for (int size : {0, -32, 16, 48, 100}) {
        EXPECT_FALSE(picture_io::hasAllPixels(iconPicture(*icon, size))) << size;
    }
    EXPECT_TRUE(picture_io::hasAllPixels(iconPicture(*icon, 96)));
}

} // namespace
