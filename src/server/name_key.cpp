#include "server/name_key.h"

#include "platform/text/utf8.h"

#include <vector>

namespace server {
namespace {

// Half-width katakana and marks, U+FF61..U+FF9F, as their full-width forms.
const char16_t kHalfWidth[] = {0x3002, 0x300C, 0x300D, 0x3001, 0x30FB, 0x30F2, 0x30A1, 0x30A3, 0x30A5, 0x30A7, 0x30A9,
                               0x30E3, 0x30E5, 0x30E7, 0x30C3, 0x30FC, 0x30A2, 0x30A4, 0x30A6, 0x30A8, 0x30AA, 0x30AB,
                               0x30AD, 0x30AF, 0x30B1, 0x30B3, 0x30B5, 0x30B7, 0x30B9, 0x30BB, 0x30BD, 0x30BF, 0x30C1,
                               0x30C4, 0x30C6, 0x30C8, 0x30CA, 0x30CB, 0x30CC, 0x30CD, 0x30CE, 0x30CF, 0x30D2, 0x30D5,
                               0x30D8, 0x30DB, 0x30DE, 0x30DF, 0x30E0, 0x30E1, 0x30E2, 0x30E4, 0x30E6, 0x30E8, 0x30E9,
                               0x30EA, 0x30EB, 0x30EC, 0x30ED, 0x30EF, 0x30F3, 0x309B, 0x309C};

struct Pair {
    char32_t from, to;
};

// Capitals that look like a Latin capital, before case is folded: Greek Η is H, though its
// small letter η looks like no Latin one.
const Pair kLikeCapitals[] = {{0x0391, 'A'}, {0x0392, 'B'}, {0x0395, 'E'}, {0x0396, 'Z'}, {0x0397, 'H'}, {0x0399, 'I'},
                              {0x039A, 'K'}, {0x039C, 'M'}, {0x039D, 'N'}, {0x039F, 'O'}, {0x03A1, 'P'}, {0x03A4, 'T'},
                              {0x03A5, 'Y'}, {0x03A7, 'X'}, {0x0405, 'S'}, {0x0406, 'I'}, {0x0408, 'J'}, {0x0410, 'A'},
                              {0x0412, 'B'}, {0x0415, 'E'}, {0x041A, 'K'}, {0x041C, 'M'}, {0x041D, 'H'}, {0x041E, 'O'},
                              {0x0420, 'P'}, {0x0421, 'C'}, {0x0422, 'T'}, {0x0425, 'X'}, {0x0423, 'Y'}};

// Small letters that look like a Latin small letter.
const Pair kLikeSmall[] = {{0x03B1, 'a'}, {0x03B9, 'i'}, {0x03BA, 'k'}, {0x03BD, 'v'}, {0x03BF, 'o'},
                           {0x03C1, 'p'}, {0x03C5, 'u'}, {0x03C7, 'x'}, {0x0430, 'a'}, {0x0435, 'e'},
                           {0x043A, 'k'}, {0x043E, 'o'}, {0x0440, 'p'}, {0x0441, 'c'}, {0x0443, 'y'},
                           {0x0445, 'x'}, {0x0455, 's'}, {0x0456, 'i'}, {0x0458, 'j'}};

// The pairs CP932's mappings and fonts make one: its 0x5C shows as a yen sign and 0x7E as an
// overline, and converters differ on which dash, tilde and bar its codes mean.
const Pair kCp932Alike[] = {{0x00A5, '\\'},   {0xFFE5, '\\'},   {0x203E, '~'},    {0xFFE3, '~'},
                            {0x301C, '~'},    {0x2212, '-'},    {0x2010, '-'},    {0x2011, '-'},
                            {0x2015, 0x2014}, {0x2225, 0x2016}, {0xFFE0, 0x00A2}, {0xFFE1, 0x00A3},
                            {0xFFE2, 0x00AC}, {0xFFE4, 0x00A6}, {0x00A0, ' '},    {0x3000, ' '}};

const char* const kRomanNumerals[] = {"i", "ii", "iii", "iv", "v", "vi", "vii", "viii", "ix", "x", "xi", "xii"};

char32_t lookUp(const Pair* table, std::size_t count, char32_t cp) {
    for (std::size_t k = 0; k < count; ++k)
        if (table[k].from == cp) return table[k].to;
    return cp;
}

template <std::size_t N>
char32_t lookUp(const Pair (&table)[N], char32_t cp) {
    return lookUp(table, N, cp);
}

char32_t lowerCase(char32_t cp) {
    if (cp >= 'A' && cp <= 'Z') return cp + 0x20;
    if (cp >= 0x0391 && cp <= 0x03A9 && cp != 0x03A2) return cp + 0x20;  // Greek
    if (cp >= 0x0410 && cp <= 0x042F) return cp + 0x20;                  // Cyrillic
    if (cp >= 0x0400 && cp <= 0x040F) return cp + 0x50;                  // Ё and its kin
    return cp;
}

// The kana `base` with the voiced mark (`semi`: the semi-voiced one) joined; 0 when it takes none.
char32_t voiced(char32_t base, bool semi) {
    for (char32_t first : {char32_t(0x3041), char32_t(0x30A1)}) {  // hiragana, katakana
        const char32_t k = base - first;                           // offset from ぁ / ァ
        if (base < first || k > 0x5F) continue;
        const bool haRow = k >= 0x2E && k <= 0x3C && (k - 0x2E) % 3 == 0;
        if (semi) return haRow ? base + 2 : 0;
        if ((k >= 0x0A && k <= 0x21 && k % 2 == 0) || k == 0x23 || k == 0x25 || k == 0x27 || haRow) return base + 1;
        if (first == 0x30A1 && base == 0x30A6) return 0x30F4;  // ヴ
    }
    return 0;
}

}  // namespace

std::string nameKey(const std::string& utf8) {
    std::vector<char32_t> points;
    for (std::size_t at = 0; at < utf8.size();) {
        char32_t cp = 0;
        const std::size_t length = platform::decodeUtf8(utf8, at, cp);
        if (length == 0) return utf8;
        at += length;
        if (cp >= 0xFF01 && cp <= 0xFF5E) cp -= 0xFEE0;  // full-width ASCII
        else if (cp >= 0xFF61 && cp <= 0xFF9F) cp = kHalfWidth[cp - 0xFF61];
        cp = lookUp(kCp932Alike, cp);
        if ((cp >= 0x2160 && cp <= 0x216B) || (cp >= 0x2170 && cp <= 0x217B)) {
            for (const char* c = kRomanNumerals[(cp - 0x2160) % 0x10]; *c; ++c) points.push_back(char32_t(*c));
            continue;
        }
        cp = lookUp(kLikeSmall, lowerCase(lookUp(kLikeCapitals, cp)));
        // A voiced mark, spacing or combining, joins the kana before it.
        const bool mark = cp == 0x309B || cp == 0x3099, semi = cp == 0x309C || cp == 0x309A;
        if ((mark || semi) && !points.empty())
            if (const char32_t joined = voiced(points.back(), semi)) {
                points.back() = joined;
                continue;
            }
        if (cp == 0x3099) cp = 0x309B;
        if (cp == 0x309A) cp = 0x309C;
        if (cp == ' ' && (points.empty() || points.back() == ' ')) continue;
        points.push_back(cp);
    }
    if (!points.empty() && points.back() == ' ') points.pop_back();
    std::string key;
    for (char32_t cp : points) platform::appendUtf8(key, cp);
    return key;
}

}  // namespace server
