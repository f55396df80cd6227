// The text-entry field: the name typed on the result screen. Text is kept as CP932 bytes, the
// game's code page, and turned into UTF-8 only to be drawn.

#include "platform/host/backend.h"
#include "platform/text/cp932.h"
#include "platform/text/player_key_text.h"
#include "platform/text/utf8.h"
#include "platform/platform.h"

namespace platform {
namespace {

struct TextEntry {
    bool active = false;  // the slot holds a field
    int maxBytes = 0;
    std::string text;
    bool secret = false;  // the player's key: visible ASCII only, and only its shape journalled
};

constexpr int kTextEntries = 4;
TextEntry gEntries[kTextEntries];
int gFocused = -1;         // the slot that keystrokes reach, or -1
std::string gComposition;  // the input method's unfinished text for the focused field (UTF-8)

constexpr int kCursorBlinkMillis = 500;

// Handles are slot + 1, so that a zero-filled handle never names a field.
TextEntry* entryOf(int handle) {
    if (handle < 1 || handle > kTextEntries || !gEntries[handle - 1].active) return nullptr;
    return &gEntries[handle - 1];
}

bool anyEntry() {
    for (const TextEntry& entry : gEntries)
        if (entry.active) return true;
    return false;
}

// The window delivers typed text only while a field listens; otherwise letters typed during
// play would open the desktop's input method.
void focus(int slot) {
    if (slot == gFocused) return;
    bool wasListening = gFocused >= 0;
    gFocused = slot;
    gComposition.clear();
    bool listening = gFocused >= 0;
    if (listening != wasListening) listenForText(listening);
}

// A character the ranking file cannot carry: its separators, its comment mark, and control
// characters (a line end or tab would split the record when it is read back).
bool unstorable(char32_t codePoint) {
    return codePoint < 0x20 || (codePoint >= 0x7F && codePoint <= 0x9F) || codePoint == ',' || codePoint == '/';
}

void append(TextEntry& entry, const std::string& utf8) {
    if (entry.secret) {
        // Exactly what keyShape() keeps, so that a replay's field fills and fills up alike.
        for (char c : utf8)
            if (c >= 0x20 && c <= 0x7E && entry.text.size() < static_cast<std::size_t>(entry.maxBytes)) entry.text += c;
        return;
    }
    for (std::size_t i = 0; i < utf8.size();) {
        char32_t codePoint = 0;
        std::size_t length = decodeUtf8(utf8, i, codePoint);
        if (length == 0) {
            ++i;
            continue;
        }
        std::string bytes = cp932FromUtf8(utf8.substr(i, length));
        i += length;
        if (unstorable(codePoint) || bytes.empty()) continue;
        // A few characters (the yen sign, the overline) fold into ASCII bytes in CP932.
        if (bytes.size() == 1 && unstorable(static_cast<unsigned char>(bytes[0]))) continue;
        if (entry.text.size() + bytes.size() > static_cast<std::size_t>(entry.maxBytes)) continue;
        entry.text += bytes;
    }
}

// Removes the last character, both bytes of a double-byte one.
void eraseLast(TextEntry& entry) {
    std::size_t last = 0;
    for (std::size_t i = 0; i < entry.text.size();) {
        last = i;
        i += static_cast<std::size_t>(cp932CharacterBytes(static_cast<unsigned char>(entry.text[i])));
    }
    entry.text.erase(last);
}

}  // namespace

void deliverTypedText(const std::string& utf8) {
    gComposition.clear();
    if (gFocused >= 0) append(gEntries[gFocused], utf8);
}

void deliverComposition(const std::string& utf8) {
    if (gFocused >= 0) gComposition = utf8;
}

void deliverEditKey(int scanCode) {
    if (gFocused < 0) return;
    if (scanCode == key::Return) focus(-1);
    else if (scanCode == key::Back) eraseLast(gEntries[gFocused]);
    // Escape does not cancel the entry; Tab is the owner's business (it activates the field).
}

std::string journalledTyping(const std::string& utf8) {
    return gFocused >= 0 && gEntries[gFocused].secret ? keyShape(utf8) : utf8;
}

bool editsText(int scanCode) { return scanCode == key::Return || scanCode == key::Back; }

int createTextEntry(int maxBytes) {
    if (maxBytes <= 0) return -1;
    for (int slot = 0; slot < kTextEntries; ++slot) {
        if (gEntries[slot].active) continue;
        const bool first = !anyEntry();
        gEntries[slot] = TextEntry{true, maxBytes, {}};
        if (first) showTextField(true);
        return slot + 1;
    }
    return -1;
}

int createSecretTextEntry(int maxBytes) {
    const int entry = createTextEntry(maxBytes);
    if (entry > 0) gEntries[entry - 1].secret = true;
    return entry;
}

void activateTextEntry(int entry) {
    if (entryOf(entry)) focus(entry - 1);
}

void drawTextEntry(int entry, int x, int y) {
    const TextEntry* field = entryOf(entry);
    if (!field) return;
    const Colour white = colour(255, 255, 255);
    std::string utf8 = utf8FromCp932(field->text);
    drawText(x, y, utf8, white, defaultFont());
    const bool focused = gFocused == entry - 1;
    int cursorX = x + textWidth(utf8, defaultFont()) + 1;
    if (focused && !gComposition.empty()) {
        // Unfinished input-method text: drawn after the field's text, underlined, in yellow.
        const Colour yellow = colour(255, 230, 90);
        int width = textWidth(gComposition, defaultFont());
        drawText(cursorX, y, gComposition, yellow, defaultFont());
        drawBox(cursorX, y + 17, cursorX + width, y + 18, yellow, true);
        cursorX += width + 1;
    }
    bool cursorShown = (millis() / kCursorBlinkMillis) % 2 == 0;
    if (focused && cursorShown) drawBox(cursorX, y + 1, cursorX + 2, y + 17, white, true);
}

std::string textEntryText(int entry) {
    const TextEntry* field = entryOf(entry);
    return field ? field->text : std::string{};
}

void deleteTextEntry(int entry) {
    if (!entryOf(entry)) return;
    if (gFocused == entry - 1) focus(-1);
    gEntries[entry - 1] = TextEntry{};
    if (!anyEntry()) showTextField(false);
}

}  // namespace platform
