#include "platform/desktop/xdg_folders.h"

#include "platform/platform.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace platform {
namespace {

std::string absoluteVariable(const char* name) {
    const char* value = std::getenv(name);
    return value && value[0] == '/' ? value : "";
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
        const std::string home = absoluteVariable("HOME");
        if (home.empty()) return "";
        base = home + fallback;
    }
    while (base.size() > 1 && base.back() == '/') base.pop_back();
    return base + "/torumerika";
}

bool makeFolders(const std::string& folder) {
    if (folder.empty()) return false;
    for (std::size_t slash = folder.find('/', 1);; slash = folder.find('/', slash + 1)) {
        const std::string part = folder.substr(0, slash);
        if (::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return false;
        if (slash == std::string::npos) break;
    }
    struct stat info {};
    return ::stat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

std::string lastSessionJournalPath() {
    const std::string folder = xdgGameFolder(XdgFolder::State);
    if (folder.empty()) return "";
    if (!makeFolders(folder)) {
        errorLine("cannot make %s for the last session's journal: %s", folder.c_str(),
                  std::strerror(errno));
        return "";
    }
    return folder + "/last-session.replay";
}

}  // namespace platform
