#pragma once
// Every setting of settings.ini's top section, one row each: reading, writing and the warnings
// all follow this table, so a new setting is one row (and its test).

#include "platform/settings/player_settings.h"

#include <string>

namespace platform {

struct SettingRow {
    enum Kind { Switch, Whole, Choice };
    const char* name;
    Kind kind;
    int low, high;           // Whole: the values it may take
    const char* words[2];    // Choice: the words for 0 and 1
    int fallback;            // the default
    int (*get)(const Settings&);
    void (*set)(Settings&, int);
};

const SettingRow* settingRows();
int settingRowCount();
const SettingRow* findSettingRow(const std::string& name);

// The value of `text` for `row`; false when the row cannot take it.
bool readSettingValue(const SettingRow& row, const char* text, int& value);
std::string settingValueText(const SettingRow& row, int value);

}  // namespace platform
