// The icon resource: the backend turns each digit into a palette index, so a malformed row
// would read outside the palette or the row.
#include "app/app_resource_ids.h"
#include "platform/platform.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

int paletteIndex(char digit) {
    const std::string digits = "0123456789abcdef";
    const auto position = digits.find(digit);
    return position == std::string::npos ? -1 : static_cast<int>(position);
}

TEST(AppIconTest, TheIconIsA32By32PictureInTheSixteenColourPalette) {
    const IconResource* icon = findIconResource(IDI_APP_ICON);
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->width, 32);
    EXPECT_EQ(icon->height, 32);
    int counts[16] = {};
    for (int y = 0; y < icon->height; ++y) {
        ASSERT_EQ(std::strlen(icon->rows[y]), 32u) << "row " << y;
        for (int x = 0; x < icon->width; ++x) {
            const int index = paletteIndex(icon->rows[y][x]);
            ASSERT_GE(index, 0) << "pixel " << x << "," << y;
            ++counts[index];
        }
    }
    // The standard palette: entry 4 dark blue, 11 yellow, 14 cyan.
    EXPECT_EQ(icon->palette[4][2], 0x80);
    EXPECT_EQ(icon->palette[11][0], 0xFF);
    EXPECT_EQ(icon->palette[11][1], 0xFF);
    EXPECT_EQ(std::string(icon->rows[31]), std::string(32, 'e')) << "cyan bottom edge";
    EXPECT_GT(counts[11], 40) << "the yellow letters";
    EXPECT_EQ(findIconResource(IDI_APP_ICON + 1), nullptr);
}

} // namespace
