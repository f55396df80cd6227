// One [keys] row given a new value: the rest of settings.ini stays byte for byte.

#include "platform/settings/key_rows.h"

#include <gtest/gtest.h>

namespace {

TEST(KeyRows, TheRowTakesItsPlaceAndTheRestStays) {
    struct Case {
        const char *before, *name, *value, *after;
    };
    const Case cases[] = {
        // No section: one at the end, after a last line without its end.
        {"music_volume = 80", "Z", "X", "music_volume = 80\n[keys]\nZ = X\n"},
        {"", "pad_b", "Z", "[keys]\npad_b = Z\n"},
        // Its own line, in place, indentation and comment kept, whatever the case of its name.
        {"[keys]\n  z = SPACE   ; mine\r\nUP = W\n", "Z", "X", "[keys]\n  Z = X   ; mine\r\nUP = W\n"},
        // A new row after the section's last, before the next section and the blank line.
        {"[Keys]\nUP = W\n\n[mine]\nZ = 1\n", "Z", "X", "[Keys]\nUP = W\nZ = X\n\n[mine]\nZ = 1\n"},
        // A section without rows: right under its heading.
        {"[keys]\n; nothing yet\n\n", "Z", "X", "[keys]\nZ = X\n; nothing yet\n\n"},
        // The same name in the top section is another setting.
        {"Z = 3\n[keys]\n", "Z", "X", "Z = 3\n[keys]\nZ = X\n"},
    };
    for (const Case& c : cases) EXPECT_EQ(platform::withKeyRow(c.before, c.name, c.value), c.after) << c.before;
}

}  // namespace
