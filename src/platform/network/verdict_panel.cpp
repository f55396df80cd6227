/*
 * Shows the latest verdict in a box for a set number of frames. show() only stores it and marks
 * the wrapped lines as out of date; draw() wraps them when needed, and each call uses up one of
 * the frames left.
 */
#include "platform/network/verdict_panel.h"

#include "platform/platform.h"

namespace platform::network {
namespace {

constexpr int kShownFrames = 600;  // ten seconds at 60 frames a second
constexpr int kLeft = 16, kRight = 624, kBottom = 472, kPad = 8, kLinePitch = 20;

// True for a UTF-8 byte inside a character (10xxxxxx), before which a line must not be cut.
bool continues(unsigned char byte) { return (byte & 0xC0) == 0x80; }

}  // namespace

std::vector<std::string> wrappedLines(const std::string& text, int width, int font) {
    std::vector<std::string> lines;
    std::string rest = text;
    while (!rest.empty() && textWidth(rest, font) > width) {
        std::size_t cut = 0;
        // Tries one whole character more at a time and keeps the last cut that fits. A line pushed
        // holds at least one character, so the rest shrinks and the outer loop ends.
        for (std::size_t next = 1; next <= rest.size(); ++next) {
            if (next < rest.size() && continues(static_cast<unsigned char>(rest[next]))) continue;
            if (textWidth(rest.substr(0, next), font) > width) break;
            cut = next;
        }
        if (cut == 0) break;  // not even one character fits: shown as it is
        lines.push_back(rest.substr(0, cut));
        rest.erase(0, cut);
    }
    if (!rest.empty() || lines.empty()) lines.push_back(rest);
    return lines;
}

void VerdictPanel::show(const SharedVerdict& verdict) {
    verdict_ = verdict;
    framesLeft_ = kShownFrames;
    linesIn_ = -1;
}

void VerdictPanel::draw() {
    if (framesLeft_ <= 0) return;
    --framesLeft_;
    const int font = defaultFont();
    // Wrapped again only when the player changes the language meanwhile.
    if (linesIn_ != static_cast<int>(language())) {
        lines_.clear();
        for (const std::string& line : verdictLines(verdict_))
            for (std::string& part : wrappedLines(line, kRight - kLeft - 2 * kPad, font))
                lines_.push_back(std::move(part));
        linesIn_ = static_cast<int>(language());
    }
    const std::vector<std::string>& lines = lines_;
    // The bottom edge is fixed and the box grows upwards: five lines put the top at 472 - 16 - 100
    // = 356.
    const int top = kBottom - 2 * kPad - kLinePitch * static_cast<int>(lines.size());
    drawBox(kLeft, top, kRight, kBottom, colour(16, 16, 40), true);
    drawBox(kLeft, top, kRight, kBottom, colour(120, 120, 180), false);
    int y = top + kPad;
    for (std::size_t i = 0; i < lines.size(); ++i, y += kLinePitch)
        drawText(kLeft + kPad, y, lines[i], i == 0 ? colour(255, 220, 90) : colour(255, 255, 255), font,
                 colour(0, 0, 0));
}

}  // namespace platform::network
