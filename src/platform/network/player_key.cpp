/*
 * Creates, stores, reads and shows the key that identifies a player. playerKeyOf returns the
 * stored key or makes and stores a new one, while playerKeyCommand either replaces it with a typed
 * key or prints it. An empty string stands for "no key" throughout, and a reason is passed back
 * beside it where something had to be made or written.
 */
#include "platform/network/player_key.h"

#include "platform/desktop/xdg_folders.h"
#include "platform/files/bounded_read.h"
#include "platform/platform.h"
#include "platform/text/player_key_text.h"

#include <sys/random.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace platform::network {
namespace {

// Written as two digits a byte, this gives the 32 digits of a key.
constexpr std::size_t kKeyBytes = 16;

// 128 bits from the kernel's random source; empty when it gives none.
std::string freshKey() {
    unsigned char bytes[kKeyBytes];
    std::size_t got = 0;
    // getrandom may return fewer bytes than asked or be interrupted by a signal, so the loop goes
    // on until the array is full.
    while (got < sizeof bytes) {
        const ssize_t n = getrandom(bytes + got, sizeof bytes - got, 0);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return "";
        got += static_cast<std::size_t>(n);
    }
    static const char digits[] = "0123456789abcdef";
    std::string key;
    for (unsigned char b : bytes) {
        // High half first: the byte 0xA7 becomes "a7".
        key += digits[b >> 4];
        key += digits[b & 15];
    }
    return key;
}

}  // namespace

std::string playerKeyFile() {
    const std::string state = xdgGameFolder(XdgFolder::State);
    return state.empty() ? "" : state + "/player-key";
}

std::string typedPlayerKey(const std::string& typed) { return keyOfTyped(typed); }

// Empty for a missing or unreadable file, one over the 1024-byte bound, and text that holds no key
// alike.
std::string loadPlayerKey(const std::string& file) {
    std::string text, reason;
    if (file.empty() || readBoundedFile(file, 1024, text, reason) != BoundedRead::Read) return "";
    return typedPlayerKey(text);
}

bool keepPlayerKey(const std::string& file, const std::string& key, std::string& why) {
    if (file.empty()) {
        why = "the game has no state folder to keep it in";
        return false;
    }
    const std::size_t slash = file.rfind('/');
    // A bare file name has no folder to make.
    if (slash != std::string::npos && !makeFolders(file.substr(0, slash))) {
        why = "its folder cannot be made";
        return false;
    }
    // A secret: this account's alone from its first byte (a file replaced keeps its mode).
    const int made = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    // Opening fails when the file already exists, which is no error here: this step only sets the
    // mode of a new file, and replaceFile does the writing and reports failures.
    if (made >= 0) ::close(made);
    return replaceFile(file.c_str(), key + "\n", &why);
}

std::string playerKeyOf(const std::string& file, std::string& why) {
    std::string key = loadPlayerKey(file);
    if (!key.empty()) return key;
    key = freshKey();
    if (key.empty()) {
        why = std::string("the system's random source gives nothing: ") + std::strerror(errno);
        return "";
    }
    // A key that could not be stored is not returned, or the next start would make a different one
    // and the player would change identity.
    return keepPlayerKey(file, key, why) ? key : "";
}

// Returns 0 on success, 2 when the typed text is no key and 1 when the key cannot be stored or
// made. Without a state folder the file name is empty, and keepPlayerKey turns that into the
// reason shown.
int playerKeyCommand(bool take, const std::string& typed) {
    const std::string file = playerKeyFile();
    std::string why;
    if (take) {
        const std::string key = typedPlayerKey(typed);
        if (key.empty()) {
            errorLine("--player-key takes the 32 hexadecimal digits another installation's options show");
            return 2;
        }
        if (!keepPlayerKey(file, key, why)) {
            errorLine("the player key cannot be kept: %s", why.c_str());
            return 1;
        }
        std::printf("The player key is taken: shared games from here go as that player's.\n");
        return 0;
    }
    const std::string key = playerKeyOf(file, why);
    if (key.empty()) {
        errorLine("the player key cannot be made: %s", why.c_str());
        return 1;
    }
    // Asked for, on the terminal alone: this is the one place the key is shown.
    std::printf("%s\n", key.c_str());
    return 0;
}

}  // namespace platform::network
