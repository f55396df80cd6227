#pragma once
// Every setting of settings.ini's top section, one row each: reading, writing and the warnings
// all follow this table, so a new setting is one row (and its test).

#include "platform/settings/player_settings.h"

#include <string>

namespace platform {

struct SettingRow {
    enum Kind { Switch, Whole, Choice, Text };
    const char* name;
    Kind kind;
    int low, high;         // Whole: the values it may take; Text: its most bytes (high)
    const char* words[3];  // Choice: the words for 0, 1 (and 2); a choice of two ends in null
    int fallback;          // the default
    int (*get)(const Settings&);
    void (*set)(Settings&, int);
    std::string Settings::*text = nullptr;  // Text: the setting it fills (get and set unused)
};

const SettingRow* settingRows();
int settingRowCount();
const SettingRow* findSettingRow(const std::string& name);

// Gives `row`'s setting in `s` the value `text`; false (and `s` as it was) when the row cannot
// take it.
bool takeSettingText(const SettingRow& row, const std::string& text, Settings& s);
// The value of `row`'s setting in `s`, as it is written.
std::string settingText(const SettingRow& row, const Settings& s);
bool sameSetting(const SettingRow& row, const Settings& a, const Settings& b);

}  // namespace platform
