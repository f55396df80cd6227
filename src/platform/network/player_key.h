#pragma once
// The player's key: the secret that makes a name on the shared ranking this installation's. It
// is made at the first shared game from the system's random source (128 bits, as 32 hex digits)
// and kept in its own file in the game's state folder; it goes with each submission and nowhere
// else: never on the log or the error line.

#include <string>

namespace platform::network {

// The key file's path in the state folder; empty when there is no state folder.
std::string playerKeyFile();
// The key kept in `file`; empty when there is none yet (or the file holds no key).
std::string loadPlayerKey(const std::string& file);
// The key kept in `file`, made and kept there first when there is none. Empty, with `why`, when
// it could not be made or kept (then games go without a key).
std::string playerKeyOf(const std::string& file, std::string& why);
// A key typed or pasted in: its 32 to 64 hex digits, spaces, hyphens and case set aside; empty
// when it is not a key.
std::string typedPlayerKey(const std::string& typed);
// Keeps `key` in `file` in place of the one there; false with `why` when it cannot.
bool keepPlayerKey(const std::string& file, const std::string& key, std::string& why);

// `torumerika --player-key[=KEY]`: shows this installation's key (made now if there is none), or
// takes KEY in its place. Returns the program's exit status.
int playerKeyCommand(bool take, const std::string& typed);

}  // namespace platform::network
