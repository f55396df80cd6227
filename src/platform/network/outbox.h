#pragma once
// Submissions on their way to the ranking server, one file each, so that a game sent while
// offline, or by a game killed before the answer, goes out at a later start: a file is written
// whole (platform::replaceFile) before the first try and removed only once the server has it.
// The file's name is the submission's idempotency key, so a second try never makes two records.

#include <string>
#include <vector>

namespace platform::network {

class Outbox {
public:
    // `folder` is made when the first submission is kept.
    explicit Outbox(std::string folder) : folder_(std::move(folder)) {}

    struct Letter {
        std::string key;   // also the file's name, without ".json"
        std::string body;  // the request's JSON body
    };
    // Keeps a submission; false (with `why`) when it could not be kept.
    bool keep(const Letter& letter, std::string& why);
    // Every submission kept, the oldest first. A file that is not one of ours is left alone.
    std::vector<Letter> letters() const;
    // The server has it.
    void remove(const std::string& key);
    // The server refused it for good: kept as KEY.refused beside the others, never sent again.
    void setAside(const std::string& key);

    // A fresh key: 32 hexadecimal digits.
    static std::string newKey();

private:
    std::string path(const std::string& key, const char* ending = ".json") const;
    std::string folder_;
};

}  // namespace platform::network
