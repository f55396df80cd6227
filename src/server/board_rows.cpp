/*
 * Holds board rows with their ready-made JSON in memory and joins them into a page's text, putting
 * the ranks in as it goes. Rows read from the database enter through keep() and come back through
 * find() or straight into text through appendTexts(). Readers share the mutex while an insertion
 * or eviction holds it alone, and a row handed out as a shared pointer outlives its eviction.
 */
#include "server/board_rows.h"

#include "server/player_pages.h"

#include <algorithm>
#include <charconv>
#include <mutex>

namespace server {

// The caller holds mutex_ for as long as it uses the pointer, since keep() may drop the row. Seq
// 5000 is slot 904 of chunk 1.
const BoardRows::Row* BoardRows::at(long long seq) const {
    if (seq < 0) return nullptr;
    const auto chunk = static_cast<std::size_t>(seq) / kChunk;
    if (chunk >= chunks_.size() || !chunks_[chunk]) return nullptr;
    return (*chunks_[chunk])[static_cast<std::size_t>(seq) % kChunk].get();
}

std::vector<std::shared_ptr<const BoardRows::Row>> BoardRows::find(const std::vector<long long>& seqs) const {
    std::vector<std::shared_ptr<const Row>> found;
    found.reserve(seqs.size());
    std::shared_lock reading(mutex_);
    for (long long seq : seqs) {
        const auto chunk = static_cast<std::size_t>(seq) / kChunk;
        if (seq < 0 || chunk >= chunks_.size() || !chunks_[chunk]) found.push_back(nullptr);
        else found.push_back((*chunks_[chunk])[static_cast<std::size_t>(seq) % kChunk]);
    }
    return found;
}

std::shared_ptr<const BoardRows::Row> BoardRows::keep(long long seq, BoardEntry entry) {
    // One kept row serves pages that rank it differently, so no rank may stay in it.
    entry.rank = 0;
    auto row = std::make_shared<Row>();
    row->text = entryText(entry);
    row->entry = std::move(entry);
    // Such a row still goes back to the caller, but is not kept.
    if (most_ == 0 || seq < 0) return row;
    // Taken only after the JSON is made, so readers do not wait for that.
    std::unique_lock writing(mutex_);
    const auto chunk = static_cast<std::size_t>(seq) / kChunk;
    if (chunk < chunks_.size() && chunks_[chunk]) {
        if (const auto& kept = (*chunks_[chunk])[static_cast<std::size_t>(seq) % kChunk]) return kept;
    }
    // Full: an eighth let go at once, the oldest first, so the next ones kept do not each pay
    // for a removal.
    if (count_ >= most_) {
        // A limit of 2000000 lets 250000 rows go; a limit of 5 would give 0, so at least one goes.
        // Low chunks hold the low seqs, hence the oldest.
        std::size_t drop = std::max<std::size_t>(1, most_ / 8);
        for (std::size_t c = 0; c < chunks_.size() && drop > 0; ++c) {
            if (!chunks_[c]) continue;
            for (auto& slot : *chunks_[c])
                if (slot && drop > 0) {
                    slot.reset();
                    --count_;
                    --drop;
                }
            bool empty = true;
            for (const auto& slot : *chunks_[c]) empty = empty && !slot;
            // The chunk's memory is freed but its place stays, so later chunks keep their index.
            if (empty) chunks_[c].reset();
        }
    }
    if (chunk >= chunks_.size()) chunks_.resize(chunk + 1);
    // Tested again because the eviction above may have freed this very chunk.
    if (!chunks_[chunk]) chunks_[chunk] = std::make_unique<Chunk>();
    auto& slot = (*chunks_[chunk])[static_cast<std::size_t>(seq) % kChunk];
    slot = std::move(row);
    ++count_;
    return slot;
}

std::size_t BoardRows::size() const {
    std::shared_lock reading(mutex_);
    return count_;
}

// Every row is found before the first character is written, which leaves out untouched on failure.
// The bare pointers in found hold only under this lock; the vector is kept per thread to reuse its
// memory. When given, ranks needs an entry for each seq.
bool BoardRows::appendTexts(const std::vector<long long>& seqs, long long firstRank,
                            const std::vector<long long>* ranks, std::string& out) const {
    thread_local std::vector<const Row*> found;
    found.clear();
    std::shared_lock reading(mutex_);
    // The rows first, each asked of the memory ahead of its use: a deep page's rows lie apart.
    for (long long seq : seqs) {
        const Row* row = at(seq);
        if (!row || row->text.empty()) return false;
        __builtin_prefetch(row);
        found.push_back(row);
    }
    for (const Row* row : found) {
        // Three steps of 64 bytes reach through a text of about 170; a prefetch past the end of a
        // shorter one does not fault.
        __builtin_prefetch(row->text.text.data());
        __builtin_prefetch(row->text.text.data() + 64);
        __builtin_prefetch(row->text.text.data() + 128);
    }
    for (std::size_t k = 0; k < found.size(); ++k) {
        if (k > 0) out += ',';
        out += found[k]->text.head();
        char digits[24];
        const long long rank = ranks ? (*ranks)[k] : firstRank + static_cast<long long>(k);
        out.append(digits, std::to_chars(digits, digits + sizeof digits, rank).ptr);
        out += found[k]->text.tail();
    }
    return true;
}

EntryText entryText(const BoardEntry& entry) {
    nlohmann::json object = boardEntryJson(entry);
    object.erase("rank");
    const std::string whole = object.dump();
    // The keys are written in order: the rank's place is just before the record's, the last
    // key (whose value, an id, holds no quote: the last match is the key itself).
    const std::size_t record = whole.rfind(",\"record\":");
    // An empty text makes appendTexts refuse the row and pageText write the entry out afresh.
    if (record == std::string::npos) return {};
    EntryText text;
    // From {"points":5,"record":"a"} the head is {"points":5,"rank": and the tail is
    // ,"record":"a"}.
    text.text = whole.substr(0, record) + ",\"rank\":";
    text.split = text.text.size();
    text.text += std::string_view(whole).substr(record);
    return text;
}

// An empty page with total 0 gives {"entries":[],"total":0}.
std::string pageText(const BoardPage& page) {
    std::string out = "{\"entries\":[";
    bool first = true;
    for (const BoardEntry& e : page.entries) {
        if (!first) out += ',';
        first = false;
        if (e.text && !e.text->empty()) {
            out += e.text->head();
            out += std::to_string(e.rank);
            out += e.text->tail();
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
