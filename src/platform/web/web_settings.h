#pragma once
// The page's settings: kept in the browser's storage, shown in a small panel beside the canvas
// (web_settings.cpp, web_settings.js).

namespace platform {
// Reads the settings this browser keeps for the page, installs their keys for live input and
// builds the panel. Called once the page is open, before any sound is loaded.
void useBrowserSettings();
}  // namespace platform
