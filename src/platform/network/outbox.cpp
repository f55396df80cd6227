/*
 * Keeps unsent submissions as files named by key and lists them for sending. A letter is written
 * under KEY.json, found again by scanning the folder, and then either deleted or renamed out of
 * the scan's reach. The folder is the only state, so a new Outbox on it sees what an earlier one
 * kept.
 */
#include "platform/network/outbox.h"

#include "platform/desktop/xdg_folders.h"
#include "platform/files/bounded_read.h"
#include "platform/platform.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <random>

namespace platform::network {
namespace {

// A journal may hold 16 MiB; its JSON body a little more.
constexpr long kLetterBytes = 17L << 20;

// Lowercase digits only, as newKey makes them. With no slash or dot allowed, a key that passes
// cannot lead out of the folder.
bool isKey(const std::string& name) {
    if (name.size() != 32) return false;
    return std::all_of(name.begin(), name.end(),
                       [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

}  // namespace

std::string Outbox::newKey() {
    std::random_device device;
    static const char digits[] = "0123456789abcdef";
    std::string key;
    while (key.size() < 32) {
        // Each draw gives 32 bits, thus 8 digits, so four draws fill the key.
        std::uint32_t bits = device();
        for (int i = 0; i < 8; ++i, bits >>= 4) key += digits[bits & 15];
    }
    return key;
}

std::string Outbox::path(const std::string& key, const char* ending) const { return folder_ + "/" + key + ending; }

// The key should come from newKey: one of another form would be written, but letters() would pass
// over it.
bool Outbox::keep(const Letter& letter, std::string& why) {
    if (folder_.empty()) {
        why = "no folder for the outbox (HOME is not set)";
        return false;
    }
    if (!makeFolders(folder_)) {
        why = "cannot make " + folder_;
        return false;
    }
    return replaceFile(path(letter.key).c_str(), letter.body, &why);
}

std::vector<Outbox::Letter> Outbox::letters() const {
    struct Found {
        long long when;
        std::string key;
    };
    std::vector<Found> found;
    if (DIR* dir = folder_.empty() ? nullptr : opendir(folder_.c_str())) {
        while (const dirent* entry = readdir(dir)) {
            const std::string name = entry->d_name;
            // 32 digits and the 5 characters of ".json" make 37, which also leaves out the
            // .refused files.
            if (name.size() != 37 || name.compare(32, 5, ".json") != 0 || !isKey(name.substr(0, 32))) continue;
            struct stat info {};
            if (stat(path(name.substr(0, 32)).c_str(), &info) != 0 || !S_ISREG(info.st_mode)) continue;
            found.push_back({static_cast<long long>(info.st_mtime), name.substr(0, 32)});
        }
        closedir(dir);
    }
    // Times are in whole seconds, so letters kept within the same second are ordered by key to
    // give a fixed order.
    std::sort(found.begin(), found.end(),
              [](const Found& a, const Found& b) { return a.when != b.when ? a.when < b.when : a.key < b.key; });
    std::vector<Letter> out;
    for (const Found& f : found) {
        Letter letter{f.key, {}};
        std::string reason;
        // A file that cannot be read, or is over the bound, is left out of the list but stays on
        // disk.
        if (readBoundedFile(path(f.key), kLetterBytes, letter.body, reason) == BoundedRead::Read)
            out.push_back(std::move(letter));
    }
    return out;
}

void Outbox::remove(const std::string& key) {
    if (isKey(key)) std::remove(path(key).c_str());
}

void Outbox::setAside(const std::string& key) {
    // The new ending alone takes it out of letters(); the content is kept.
    if (isKey(key)) std::rename(path(key).c_str(), path(key, ".refused").c_str());
}

}  // namespace platform::network
