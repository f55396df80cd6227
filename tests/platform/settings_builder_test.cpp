// Settings taken one (section, key, value) row at a time, with no settings.ini around them: the
// way the page hands over what the browser keeps.

#include "platform/input/key_names.h"
#include "platform/settings/settings_builder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct Row {
    std::string section, key, value;
};

const std::string kSevenZeroZero(
    "7\0"
    "0",
    3);

TEST(SettingsBuilder, EachRowIsTakenOrSaysWhyByItsKeyAndLeavesItsSettingAsItWas) {
    struct Case {
        Row row;
        std::string why;  // empty: taken
    } cases[] = {
        {{"", "music_volume", "40"}, ""},
        {{"", "scale", "integer"}, ""},
        {{"", "effects_volume", "loud"}, "'effects_volume' cannot be 'loud'; the default is kept"},
        // A zero byte (the browser's storage may hold one) would end the value early.
        {{"", "effects_volume", kSevenZeroZero},
         "'effects_volume' cannot be '" + kSevenZeroZero + "'; the default is kept"},
        {{"", "colour", "blue"}, "unknown setting 'colour'"},
        {{"window", "fullscreen", "true"}, "'fullscreen' in a section [window] is not a setting"},
        {{"Keys", "Z", "X"}, ""},
        {{"keys", "UP", "NOPE"}, "unknown key 'NOPE'; 'UP' keeps what it had"},
        {{"keys", "DOWN", "X"}, "'X' is already given to 'Z'; 'DOWN' keeps what it had"},
        {{"keys", "pad_b", "Z"}, ""},
    };
    platform::SettingsBuilder builder;
    for (const Case& c : cases) EXPECT_EQ(builder.take(c.row.section, c.row.key, c.row.value), c.why) << c.row.key;

    const platform::Settings s = builder.settings();
    EXPECT_EQ(s.musicVolume, 40);
    EXPECT_TRUE(s.integerScale);
    EXPECT_EQ(s.effectsVolume, 100);
    EXPECT_FALSE(s.fullscreen);
    const auto key = platform::scanCodeFromName;
    EXPECT_EQ(s.keys.gameKey(key("X")), key("Z"));
    EXPECT_EQ(s.keys.gameKey(key("Z")), -1);
    EXPECT_EQ(s.keys.gameKey(key("UP")), key("UP"));
    EXPECT_EQ(s.keys.gameKey(key("DOWN")), key("DOWN"));
    EXPECT_EQ(s.pad.keys(platform::PadB), std::vector<int>{key("Z")});
}

}  // namespace
