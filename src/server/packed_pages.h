#pragma once
// The boards' first pages kept compressed while their text stays the same: the page every
// visitor's browser asks for first, compressed once per record that comes in, not per visit.

#include <array>
#include <shared_mutex>
#include <string>

namespace server {

class PackedPages {
public:
    static constexpr std::size_t kSlots = 2;
    // `text` gzip-compressed into `out`, from the copy kept in `slot` when `text` is what was
    // compressed there last; false when it cannot be compressed.
    bool pack(std::size_t slot, const std::string& text, std::string& out);

private:
    struct Kept {
        std::string plain, packed;
    };
    std::shared_mutex mutex_;
    std::array<Kept, kSlots> kept_;
};

}  // namespace server
