#pragma once
// One row of settings.ini's [keys] section given a new value, the rest of the file as it was:
// the row's own line keeps its place, indentation and comment; a new row goes after the
// section's last row, and a file without the section gets one at its end.

#include <string>

namespace platform {

std::string withKeyRow(const std::string& text, const std::string& name, const std::string& value);

}  // namespace platform
