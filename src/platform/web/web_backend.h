#pragma once
// The page's back end (web_backend.cpp), which the page's entry point chooses.

namespace platform {
// From the next platform::init() on: the page's canvas, the browser's clock and input.
void useWebPage();
}  // namespace platform
