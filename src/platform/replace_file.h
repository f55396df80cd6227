#pragma once
#include <string>

namespace platform {
// Gives `path` the new contents in one step (a temporary file beside it, written, flushed to the
// disk, renamed over it), making its folder first. False with the reason in `error`.
bool replaceFileContents(const std::string& path, const std::string& text, std::string& error);
}
