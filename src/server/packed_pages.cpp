/*
 * Compresses pages through one kept copy per slot; compression runs outside the lock, so other
 * slots' readers wait only while a copy is replaced.
 */
#include "server/packed_pages.h"

#include "server/http_gzip.h"

#include <mutex>

namespace server {

bool PackedPages::pack(std::size_t slot, const std::string& text, std::string& out) {
    if (slot >= kSlots) return gzipText(text, out);
    {
        std::shared_lock reading(mutex_);
        // An empty plain counts as an unfilled slot.
        if (!kept_[slot].plain.empty() && kept_[slot].plain == text) {
            out = kept_[slot].packed;
            return true;
        }
    }
    if (!gzipText(text, out)) return false;
    std::unique_lock writing(mutex_);
    kept_[slot] = {text, out};
    return true;
}

}  // namespace server
