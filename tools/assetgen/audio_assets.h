#pragma once
// The five music tracks and five sound effects, composed and encoded into a folder.

#include <string>

namespace assetgen {

// Writes every track and effect of asset_list.h below `folder` (the MORVELTIN folder).
// False, with a message on stderr, if any file could not be written.
bool writeAudio(const std::string& folder);

}  // namespace assetgen
