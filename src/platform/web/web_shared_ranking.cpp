#include "platform/web/web_shared_ranking.h"

#include "platform/text/cp932.h"

#include <emscripten.h>

namespace platform::page {
namespace {

// The JavaScript in EM_JS and EM_ASM is written as JavaScript: clang-format would read it as C++.
// clang-format off
EM_JS(int, sharingStarted, (), {
    TORUMERIKA.shared.start();
    return TORUMERIKA.shared.api ? 1 : 0;
});
// The seed for the game being built, or -1 when none is at hand (or the player switched it off).
EM_JS(double, takePageSeed, (), { return TORUMERIKA.shared.takeSeed(); });
EM_JS(void, notePageResult, (const char* name, int level, int points, int progress), {
    TORUMERIKA.shared.noteResult({name: UTF8ToString(name), level: level, points: points, levelProgress: progress});
});
EM_JS(void, sendPageResult, (const char* journal), { TORUMERIKA.shared.send(UTF8ToString(journal)); });
EM_JS(void, copyPageKey, (char* out, int size), {
    stringToUTF8(TORUMERIKA.shared ? TORUMERIKA.shared.playerKey(true) : "", out, size);
});
// 1 when kept; else 0 and the browser's words in `why`.
EM_JS(int, keepPageKey, (const char* key, char* why, int size), {
    try {
        localStorage.setItem(TORUMERIKA.shared.playerKeyStorage, UTF8ToString(key));
        return 1;
    } catch (error) {
        stringToUTF8(String(error && error.message), why, size);
        return 0;
    }
});

class PageSeeds final : public SeedSource {
public:
    bool take(long long, std::uint32_t& seed) override {
        const double taken = takePageSeed();
        if (taken < 0) return false;
        seed = static_cast<std::uint32_t>(taken);
        return true;
    }
};

}  // namespace

std::unique_ptr<SeedSource> startSharedRanking() {
    if (!sharingStarted()) return nullptr;
    return std::make_unique<PageSeeds>();
}

void noteSharedResult(const SharedResult& result) {
    std::string name;
    // A name that is not CP932 is not the game's: the server would refuse it anyway.
    if (!decodeCp932(result.name, name)) name.clear();
    notePageResult(name.c_str(), result.level, result.points, result.levelProgress);
}

void sendSharedResult(const std::string& journal) { sendPageResult(journal.c_str()); }

std::string pagePlayerKey() {
    char key[80] = {};
    copyPageKey(key, sizeof key);
    return key;
}

bool keepPagePlayerKey(const std::string& key, std::string& why) {
    char words[200] = {};
    if (keepPageKey(key.c_str(), words, sizeof words)) return true;
    why = words;
    return false;
}

}  // namespace platform::page
// clang-format on
