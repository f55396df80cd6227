#pragma once
// Files appear whole: each is written beside its final name and renamed into place, so a game
// or a second build reading Item/ meanwhile never sees half a file.

#include <string>

namespace assetgen {

std::string temporaryPathFor(const std::string& path);
bool moveIntoPlace(const std::string& temporary, const std::string& path);
void discardTemporary(const std::string& temporary);

}  // namespace assetgen
