#pragma once
// Loading started ahead, while the window opens: jobs run one after another on one background
// thread, and each result is taken, once, by the load call that needs it, which waits for it
// when it is not ready yet. A result only ever stands in for the same work done at that moment.

#include <functional>
#include <memory>
#include <string>

namespace platform::desktop {

// Which file, in which state: a result made from a file that has changed since is not used.
struct FileStamp {
    unsigned long long device = 0, inode = 0, size = 0, changed = 0;
    bool exists = false;
    bool operator==(const FileStamp& other) const;
};
FileStamp stampOf(const std::string& path);

void startAhead(const std::string& key, std::function<std::shared_ptr<void>()> job);
// The result of the job started for `key` (waiting for it), or null when none was started.
std::shared_ptr<void> takeAhead(const std::string& key);

template <typename T>
std::shared_ptr<T> takeAheadAs(const std::string& key) {
    return std::static_pointer_cast<T>(takeAhead(key));
}

// The result made ahead from the file at `path` (T keeps the file's `stamp` from then), or null
// when there is none or the file has changed since: then it is loaded again, as if never ahead.
template <typename T>
std::shared_ptr<T> takeAheadFrom(const std::string& key, const std::string& path) {
    std::shared_ptr<T> ahead = takeAheadAs<T>(key);
    if (!ahead || !ahead->stamp.exists || !(ahead->stamp == stampOf(path))) return nullptr;
    return ahead;
}

}  // namespace platform::desktop
