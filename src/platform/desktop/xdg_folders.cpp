/*
 * Builds folder paths from the environment and creates folders on request. An empty string means
 * "no such path": it passes from absoluteVariable through homeFolder and xdgGameFolder to
 * lastSessionJournalPath, and is tested before anything is appended, so a missing home never turns
 * into a path under the root.
 */
#include "platform/desktop/xdg_folders.h"

#include "platform/platform.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace platform {
namespace {

std::string absoluteVariable(const char* name) {
    const char* value = std::getenv(name);
    return value && value[0] == '/' ? value : "";
}

// $HOME, else the home folder the user's account names (a service or `env -i` may start the
// game without HOME). Where the files go is then said once, since the player did not choose it.
std::string homeFolder() {
    const std::string home = absoluteVariable("HOME");
    if (!home.empty()) return home;
    // The static's initialiser runs once, so the lookup and its message happen on the first call
    // without HOME; later calls return the stored answer, even an empty one.
    static const std::string fallback = [] {
        std::string found;
        std::vector<char> buffer(16384);
        struct passwd entry {};
        struct passwd* result = nullptr;
        // getpwuid_r also returns 0 when the user has no entry, leaving result null. The entry's
        // strings lie in buffer, so pw_dir is copied into found.
        if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &result) == 0 && result && result->pw_dir &&
            result->pw_dir[0] == '/')
            found = result->pw_dir;
        if (!found.empty())
            errorLine(
                "HOME is not set: the game keeps its ranking, settings and journal under "
                "%s, the account's home folder",
                found.c_str());
        else
            errorLine(
                "HOME is not set and the account names no home folder: no settings or "
                "journal are kept, and the ranking lasts only while the game runs");
        return found;
    }();
    return fallback;
}

}  // namespace

std::string xdgGameFolder(XdgFolder which) {
    const char* variable = "XDG_DATA_HOME";
    const char* fallback = "/.local/share";
    if (which == XdgFolder::Config) {
        variable = "XDG_CONFIG_HOME";
        fallback = "/.config";
    } else if (which == XdgFolder::State) {
        variable = "XDG_STATE_HOME";
        fallback = "/.local/state";
    }
    std::string base = absoluteVariable(variable);
    if (base.empty()) {
        const std::string home = homeFolder();
        if (home.empty()) return "";
        base = home + fallback;
    }
    while (base.size() > 1 && base.back() == '/') base.pop_back();
    // XDG_STATE_HOME=/data/ gives /data/torumerika.
    return base + "/torumerika";
}

bool makeFolders(const std::string& folder) {
    if (folder.empty()) return false;
    // Starting at 1 skips the root slash, which would give an empty first part. For /a/b the parts
    // are /a, then the whole path once no slash is left.
    for (std::size_t slash = folder.find('/', 1);; slash = folder.find('/', slash + 1)) {
        const std::string part = folder.substr(0, slash);
        if (::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return false;
        if (slash == std::string::npos) break;
    }
    // EEXIST also comes from a plain file of that name, so the result must still prove to be a
    // folder; a link to one counts.
    struct stat info {};
    return ::stat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

std::string temporaryGameFolder() {
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base && base[0] == '/' ? base : "/tmp") + "/torumerika-XXXXXX";
    // mkdtemp writes the chosen letters into pattern itself, which then names the new folder.
    return ::mkdtemp(pattern.data()) ? pattern : "";
}

std::string lastSessionJournalPath() {
    const std::string folder = xdgGameFolder(XdgFolder::State);
    if (folder.empty()) return "";
    if (!makeFolders(folder)) {
        errorLine("cannot make %s for the last session's journal: %s", folder.c_str(), std::strerror(errno));
        return "";
    }
    return folder + "/last-session.replay";
}

}  // namespace platform
