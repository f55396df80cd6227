#pragma once
// The texts the player reads, in the language chosen: the game's code names each text as it
// has always shown it, in Japanese, through platform::tr(); English comes from po/en.po, built by
// msgfmt into a GNU .mo catalogue that every build (the window, the runner, the page) reads
// here. Japanese needs no catalogue: tr() then hands back the game's own text, so a Japanese
// game draws exactly what it always drew.

#include "platform/platform.h"

#include <map>
#include <string>
#include <vector>

namespace platform {

// settings.ini's `language`: auto follows the locale (the browser's languages on the page).
enum class LanguageChoice { Auto, Japanese, English };

// The language a locale's variables ask for, as POSIX reads them: the first of LC_ALL,
// LC_MESSAGES and LANG that is set and not empty decides; "en", "en_GB.UTF-8", "en-US" ask for
// English, everything else (C and POSIX too) for Japanese, the language the game always spoke.
Language languageOfLocale(const char* lcAll, const char* lcMessages, const char* lang);
// The browser's list of languages (navigator.languages, comma-separated, first preferred): the
// first that is Japanese or English decides; none of them, Japanese.
Language languageOfBrowser(const std::string& languages);

// The texts of a GNU .mo catalogue (msgid -> msgstr; the header entry left out). False, with
// nothing kept, when `bytes` are not one.
bool readCatalogue(const std::string& bytes, std::map<std::string, std::string>& texts);

// From now on tr() answers in `language`. English takes the first catalogue of `paths` that
// can be read; when none can, the English game shows the game's own texts and says so once.
void useLanguage(Language language, const std::vector<std::string>& paths);
// The same with the texts already at hand (tests, the page's generated table).
void useTexts(Language language, std::map<std::string, std::string> texts);

// The back ends' one call, once the settings are read: `choice` (the command line's, else the
// settings'), `ofPlace` what the locale or the browser asks for when the choice is auto. The
// catalogue is looked for beside the game's data (catalogueCandidates).
void chooseLanguage(LanguageChoice choice, Language ofPlace);
// "auto", "ja" or "en" (settings.ini's words, --lang's); false for any other word.
bool languageChoiceOf(const std::string& word, LanguageChoice& choice);

// Where the English catalogue lies for a game whose pictures are in `dataFolder`: beside the
// data in the build folder (Item/../locale), under share/locale when installed
// (share/torumerika/Item/../../locale), then the folders this build was made for.
std::vector<std::string> catalogueCandidates(const std::string& dataFolder);

}  // namespace platform
