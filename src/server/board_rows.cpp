#include "server/board_rows.h"

#include "server/player_pages.h"

#include <mutex>

namespace server {

std::vector<std::shared_ptr<const BoardRows::Row>> BoardRows::find(const std::vector<long long>& seqs) const {
    std::vector<std::shared_ptr<const Row>> found;
    found.reserve(seqs.size());
    std::shared_lock reading(mutex_);
    for (long long seq : seqs) {
        auto kept = rows_.find(seq);
        found.push_back(kept == rows_.end() ? nullptr : kept->second);
    }
    return found;
}

std::shared_ptr<const BoardRows::Row> BoardRows::keep(long long seq, BoardEntry entry) {
    entry.rank = 0;
    auto row = std::make_shared<Row>();
    row->text = entryText(entry);
    row->entry = std::move(entry);
    std::unique_lock writing(mutex_);
    // Full: an eighth let go at once, so the next ones kept do not each pay for a removal.
    if (rows_.size() >= most_) {
        std::size_t drop = std::max<std::size_t>(1, most_ / 8);
        for (auto it = rows_.begin(); it != rows_.end() && drop > 0; --drop) it = rows_.erase(it);
    }
    if (most_ == 0) return row;
    return rows_.emplace(seq, row).first->second;
}

std::size_t BoardRows::size() const {
    std::shared_lock reading(mutex_);
    return rows_.size();
}

EntryText entryText(const BoardEntry& entry) {
    nlohmann::json object = boardEntryJson(entry);
    object.erase("rank");
    const std::string whole = object.dump();
    // The keys are written in order: the rank's place is just before the record's, the last
    // key (whose value, an id, holds no quote: the last match is the key itself).
    const std::size_t record = whole.rfind(",\"record\":");
    if (record == std::string::npos) return {};
    return {whole.substr(0, record) + ",\"rank\":", whole.substr(record)};
}

std::string pageText(const BoardPage& page) {
    std::string out = "{\"entries\":[";
    bool first = true;
    for (const BoardEntry& e : page.entries) {
        if (!first) out += ',';
        first = false;
        if (e.text && !e.text->head.empty()) {
            out += e.text->head;
            out += std::to_string(e.rank);
            out += e.text->tail;
        } else {
            out += boardEntryJson(e).dump();
        }
    }
    out += "],\"total\":";
    out += std::to_string(page.total);
    out += '}';
    return out;
}

}  // namespace server
