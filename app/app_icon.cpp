// The program's icon, resource IDI_APP_ICON: 32 x 32 pixels in the standard 16-colour palette.
//
// Dark blue sky with blue stars towards the right, the short mark "KV" in yellow with olive
// outlines at the top left, a ragged band of teal and cyan across the middle, and the word
// "Demo" in yellow on a dark-green band above a cyan bottom edge. One hexadecimal digit per
// pixel names its palette entry; the top row comes first.
#include "app/app_resource_ids.h"
#include "platform/platform.h"

namespace {

const BYTE kStandardPalette[16][3] = {
    {0x00, 0x00, 0x00}, // 0 black
    {0x80, 0x00, 0x00}, // 1 maroon
    {0x00, 0x80, 0x00}, // 2 dark green
    {0x80, 0x80, 0x00}, // 3 olive
    {0x00, 0x00, 0x80}, // 4 dark blue
    {0x80, 0x00, 0x80}, // 5 purple
    {0x00, 0x80, 0x80}, // 6 teal
    {0xC0, 0xC0, 0xC0}, // 7 silver
    {0x80, 0x80, 0x80}, // 8 grey
    {0xFF, 0x00, 0x00}, // 9 red
    {0x00, 0xFF, 0x00}, // a green
    {0xFF, 0xFF, 0x00}, // b yellow
    {0x00, 0x00, 0xFF}, // c blue
    {0xFF, 0x00, 0xFF}, // d magenta
    {0x00, 0xFF, 0xFF}, // e cyan
    {0xFF, 0xFF, 0xFF}, // f white
};

const char* const kDemoIconRows[32] = {
    "44444444444444444444444444ccc444", "43334333333433344444c444444444c4",
    "43b333b33b343b34c4c44c4cc4444444", "43b33b333b343b3444ccc4444c4444cc",
    "43b3b3343b343b344444444c444c44c4", "43bb33443b333b344444c44c44444cc4",
    "43bb334433b3b334444444c4ccc44444", "43b3b33443b3b34444444444444cc444",
    "43b33b3343b3b344444444c4444c44c4", "43b333b3433b334444444c4444c4cccc",
    "43b343b3443b3444444c444444444444", "43334333443334444c444444cc4444c4",
    "4444444444444444444444c444ccc444", "44444444444444444444c4c444444444",
    "444444444444444444444c4cccc444c4", "4444444444444444444444444444c44c",
    "444444444444444444444c4cc4c44444", "4444444444444444444444444c44cc44",
    "ee6e446eee66e6ee44446ce46ec46cc6", "6e66e6e66666e6e66e6eee666e6eeeee",
    "ee6666e66666e6eeeeee666e66e6ee66", "ee6ee66ee66e66666e666e6eee6eee66",
    "22222222222222222222222222222222", "2222222bbb222b22b222b22b22222222",
    "2222222b22b2b2b2bb2bb2b2b2222222", "2222222b22b2bbb2b2b2b2b2b2222222",
    "2222222b22b2b222b222b2b2b2222222", "2222222bbb222bb2b222b22b22222222",
    "22222222222222222222222222222222", "eeeeeeeeeeeeeeeeeeeeeeeeeeeeeeee",
    "eeeeeeeeeeeeeeeeeeeeeeeeeeeeeeee", "eeeeeeeeeeeeeeeeeeeeeeeeeeeeeeee",
};

const IconResource kIcons[] = {
    {IDI_APP_ICON, 32, 32, kStandardPalette, kDemoIconRows},
};

} // namespace

const IconResource* findIconResource(WORD id) {
    for (const IconResource& icon : kIcons) {
        if (icon.id == id) {
            return &icon;
        }
    }
    return nullptr;
}
