// The page keeps no settings file: the canvas has one size and the browser its own fullscreen,
// so the defaults always hold.

#include "platform/player_settings.h"

namespace platform {
namespace {
const Settings kDefaults;
}  // namespace

std::string defaultSettingsPath() { return ""; }
void useSettingsFile(const std::string&) {}
const Settings& settings() { return kDefaults; }
bool changeSettings(const Settings&) { return false; }

}  // namespace platform
