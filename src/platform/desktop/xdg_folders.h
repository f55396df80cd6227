#pragma once
// The player's folders after the XDG base directory rules: where a desktop program keeps its
// data, settings and state, so nothing is written beside an installed game.

#include <string>

namespace platform {

enum class XdgFolder {
    Data,    // $XDG_DATA_HOME, else ~/.local/share
    Config,  // $XDG_CONFIG_HOME, else ~/.config
    State,   // $XDG_STATE_HOME, else ~/.local/state
};

// The game's own folder under that base, e.g. ~/.local/share/torumerika. An unset, empty or
// relative variable is ignored, as the rules ask. Without HOME the account's home folder stands
// in (said once on stderr). Empty when no home is known at all.
std::string xdgGameFolder(XdgFolder which);

// Creates `folder` and the folders above it that are missing (mode 0700, as the rules ask for
// the base folders). True when the folder exists afterwards.
bool makeFolders(const std::string& folder);

// A new folder of this user's own under $TMPDIR (or /tmp), for what lasts one run only; empty
// when none can be made.
std::string temporaryGameFolder();

// $XDG_STATE_HOME/torumerika/last-session.replay (default ~/.local/state/torumerika/), with its
// folder made; empty when no home is known.
std::string lastSessionJournalPath();

}  // namespace platform
