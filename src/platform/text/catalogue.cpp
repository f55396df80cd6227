/*
 * Settles which language the player reads and looks up each text in it. A choice of auto is
 * resolved to the language of the place, the candidate paths are tried in order, and the first
 * catalogue that parses replaces the shared map that tr() searches. Until a language is chosen,
 * tr() hands back its argument. A text without a translation falls back to the Japanese one by
 * itself, so a partial catalogue still works.
 */
#include "platform/text/catalogue.h"

#include "platform/files/game_paths.h"

#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>
#include <utility>

namespace platform {
namespace {

Language gLanguage = Language::Japanese;
// What auto stands for: kept from the last call that named it, so a later change of the setting
// alone can still resolve auto.
Language gOfPlace = Language::Japanese;
std::map<std::string, std::string> gTexts;

// Whether a language tag ("en", "en_US.UTF-8", "en-GB", "ja_JP") names `code`.
bool names(const std::string& tag, const char* code) {
    const std::size_t n = std::strlen(code);
    if (tag.size() < n || tag.compare(0, n, code) != 0) return false;
    // The code must be followed by the end of the tag or a separator: 'en_US' names 'en', but
    // 'eng' does not, as its third character is 'g'.
    return tag.size() == n || tag[n] == '_' || tag[n] == '-' || tag[n] == '.' || tag[n] == '@';
}

// Copies the four bytes because at need not be aligned. The caller must have checked that at + 4
// lies within bytes.
std::uint32_t word(const std::string& bytes, std::size_t at, bool swapped) {
    std::uint32_t w = 0;
    std::memcpy(&w, bytes.data() + at, 4);
    if (swapped) w = __builtin_bswap32(w);
    return w;
}

}  // namespace

Language languageOfLocale(const char* lcAll, const char* lcMessages, const char* lang) {
    // The first variable that is set decides alone, even when it names neither language: LC_ALL=C
    // with LANG=en_US gives Japanese.
    for (const char* variable : {lcAll, lcMessages, lang})
        if (variable && *variable) return names(variable, "en") ? Language::English : Language::Japanese;
    return Language::Japanese;
}

Language languageOfBrowser(const std::string& languages) {
    std::stringstream list(languages);
    std::string tag;
    // 'fr,en-GB,ja' gives English: 'fr' matches neither and is passed over, and 'en-GB' returns
    // before 'ja' is reached.
    while (std::getline(list, tag, ',')) {
        if (names(tag, "ja")) return Language::Japanese;
        if (names(tag, "en")) return Language::English;
    }
    return Language::Japanese;
}

bool readCatalogue(const std::string& bytes, std::map<std::string, std::string>& texts) {
    // The layout msgfmt writes (GNU gettext's manual, "The Format of GNU MO Files"): a magic
    // word that also tells the byte order, a count, and two tables of (length, offset) pairs.
    if (bytes.size() < 28) return false;
    const std::uint32_t magic = word(bytes, 0, false);
    // The magic word read back to front means the file was written in the byte order opposite to
    // this machine's, so every later word is swapped.
    const bool swapped = magic == 0xde120495u;
    if (magic != 0x950412deu && !swapped) return false;
    const std::uint64_t count = word(bytes, 8, swapped);
    const std::uint64_t originals = word(bytes, 12, swapped), translations = word(bytes, 16, swapped);
    // Each table entry takes 8 bytes. The sums are made in 64 bits from 32-bit words, so they
    // cannot wrap round and slip past the check. It also bounds count by the size of the file
    // before the loop starts.
    if (originals + count * 8 > bytes.size() || translations + count * 8 > bytes.size()) return false;
    std::map<std::string, std::string> read;
    for (std::uint64_t i = 0; i < count; ++i) {
        const std::uint64_t idLength = word(bytes, originals + i * 8, swapped);
        const std::uint64_t idAt = word(bytes, originals + i * 8 + 4, swapped);
        const std::uint64_t textLength = word(bytes, translations + i * 8, swapped);
        const std::uint64_t textAt = word(bytes, translations + i * 8 + 4, swapped);
        if (idAt + idLength > bytes.size() || textAt + textLength > bytes.size()) return false;
        std::string id = bytes.substr(idAt, idLength);
        if (id.empty()) continue;  // the header: who translated, and the plural rule
        // A plural entry keeps its forms after a zero byte; the game has none, the first serves.
        std::string text = bytes.substr(textAt, textLength);
        // Both sides are cut at their first zero byte; without one, find gives npos and the whole
        // string is kept. An id met twice keeps its later text.
        read[id.substr(0, id.find('\0'))] = text.substr(0, text.find('\0'));
    }
    // Filled only now, so a catalogue that fails halfway leaves the caller's map as it was.
    texts = std::move(read);
    return true;
}

void useTexts(Language language, std::map<std::string, std::string> texts) {
    gLanguage = language;
    // Replacing the map ends the life of the pointers tr() gave out from it, so callers must not
    // hold them across a change of language.
    gTexts = language == Language::English ? std::move(texts) : std::map<std::string, std::string>{};
}

void useLanguage(Language language, const std::vector<std::string>& paths) {
    std::map<std::string, std::string> texts;
    if (language == Language::English) {
        bool found = false;
        for (const std::string& path : paths) {
            std::ifstream file(path, std::ios::binary);
            // A path that cannot be opened is passed over silently, as several candidates are
            // expected to be absent; only a file that opens but does not parse gets a line of its
            // own.
            if (!file) continue;
            const std::string bytes{std::istreambuf_iterator<char>(file), {}};
            if (readCatalogue(bytes, texts)) {
                found = true;
                break;
            }
            errorLine("%s is not a message catalogue; it is not used", path.c_str());
        }
        if (!found) errorLine("no English catalogue (torumerika.mo) was found; the texts stay Japanese");
    }
    // With no catalogue found the language is still set to English, over an empty map, so
    // language() answers English while tr() returns the Japanese texts.
    useTexts(language, std::move(texts));
}

std::vector<std::string> catalogueCandidates(const std::string& dataFolder) {
    const std::string mo = "/en/LC_MESSAGES/torumerika.mo";
    std::vector<std::string> paths;
    if (!dataFolder.empty()) {
        paths.push_back(dataFolder + "/../locale" + mo);
        paths.push_back(dataFolder + "/../../locale" + mo);
    }
#ifdef TORUMERIKA_INSTALLED_LOCALE_DIR
    paths.push_back(TORUMERIKA_INSTALLED_LOCALE_DIR + mo);
#endif
#ifdef TORUMERIKA_BUILD_LOCALE_DIR
    paths.push_back(TORUMERIKA_BUILD_LOCALE_DIR + mo);
#endif
    return paths;
}

void chooseLanguage(LanguageChoice choice, Language ofPlace) {
    gOfPlace = ofPlace;
    const Language chosen = choice == LanguageChoice::Auto      ? ofPlace
                            : choice == LanguageChoice::English ? Language::English
                                                                : Language::Japanese;
    useLanguage(chosen, catalogueCandidates(hostPath("../Item/.")));
}

void chooseLanguage(LanguageChoice choice) { chooseLanguage(choice, gOfPlace); }

bool languageChoiceOf(const std::string& word, LanguageChoice& choice) {
    if (word == "auto") return choice = LanguageChoice::Auto, true;
    if (word == "ja") return choice = LanguageChoice::Japanese, true;
    if (word == "en") return choice = LanguageChoice::English, true;
    return false;
}

Language language() { return gLanguage; }

const char* tr(const char* japanese) {
    if (gLanguage == Language::Japanese || !japanese) return japanese;
    const auto found = gTexts.find(japanese);
    // An empty translation counts as missing. The pointer returned is either the caller's own or
    // one into gTexts.
    return found == gTexts.end() || found->second.empty() ? japanese : found->second.c_str();
}

}  // namespace platform
