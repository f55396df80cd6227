#include "platform/session/journal_writer.h"

#include "platform/session/input_script.h"
#include "platform/input/key_names.h"
#include "platform/platform.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace platform {
namespace {

const char* const kButtonNames[] = {"left", "right", "middle", "x1", "x2"};

// Typed text keeps one line: control characters never reach a field anyway.
std::string oneLine(const std::string& utf8) {
    std::string out;
    for (char c : utf8)
        if (static_cast<unsigned char>(c) >= 0x20 && c != 0x7F) out += c;
    return out;
}

}  // namespace

JournalWriter::~JournalWriter() {
    for (File& file : files_)
        if (file.file) std::fclose(file.file);
}

void JournalWriter::addFile(const std::string& path, std::size_t byteLimit) {
    File file;
    file.path = path;
    file.limit = byteLimit;
    // A journal goes into a regular file only. A FIFO would hold the window before its first
    // frame until someone reads it, and any later write could stall a frame; a device keeps
    // nothing to replay. Opening without blocking tells them apart before anything waits.
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_NONBLOCK | O_CLOEXEC, 0666);
    struct stat info {};
    if (fd >= 0 && (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode))) {
        ::close(fd);
        errorLine("cannot record the journal in %s: it is not a regular file", path.c_str());
        return;
    }
    if (fd < 0 && errno == ENXIO) {  // a FIFO nobody reads
        errorLine("cannot record the journal in %s: it is not a regular file", path.c_str());
        return;
    }
    if (fd < 0 || ::ftruncate(fd, 0) != 0 || !(file.file = ::fdopen(fd, "w"))) {
        errorLine("cannot record the journal in %s: %s", path.c_str(), std::strerror(errno));
        if (fd >= 0) ::close(fd);
        return;
    }
    const std::string header = journalHeader() + "\n";
    std::fputs(header.c_str(), file.file);
    file.bytes = header.size();
    files_.push_back(file);
}

bool JournalWriter::recording() const {
    for (const File& file : files_)
        if (file.file) return true;
    return false;
}

void JournalWriter::seed(std::uint32_t seed) {
    if (recording()) write("0 seed " + std::to_string(seed) + "\n");
}

void JournalWriter::reseed(long long frame, std::uint32_t seed, bool ownScenery) {
    if (!recording()) return;
    const int format = ownScenery ? kJournalFormatOwnScenery : kJournalFormatReseeds;
    for (File& file : files_)
        if (file.file && file.reseedFormat < format) markReseeds(file, format);
    write(std::to_string(frame < 0 ? 0 : frame) + " seed " + std::to_string(seed) + "\n");
}

// The header was written as format 1 when the file was opened; the format is one digit, so it
// turns into 2 or 3 where it stands, and a session that never reseeds keeps format 1 byte for byte.
void JournalWriter::markReseeds(File& file, int reseedFormat) {
    file.reseedFormat = reseedFormat;
    const long at = static_cast<long>(std::strlen(kJournalMagic) + 1);
    const char format = static_cast<char>('0' + reseedFormat);
    if (std::fflush(file.file) != 0 || std::fseek(file.file, at, SEEK_SET) != 0 ||
        std::fputc(format, file.file) == EOF || std::fseek(file.file, 0, SEEK_END) != 0)
        closeFile(file, -1, std::strerror(errno));
}

void JournalWriter::typed(const std::string& utf8) {
    if (recording()) deliveries_.push_back({true, 0, oneLine(utf8)});
}

void JournalWriter::editKey(int scanCode) {
    if (recording()) deliveries_.push_back({false, scanCode, {}});
}

void JournalWriter::closeButton() { closed_ = true; }

void JournalWriter::clockRead(long long frame, int ms) {
    if (!recording() || frame < 0) return;
    if (frame != clockFrame_) flushClock();
    clockFrame_ = frame;
    clock_.push_back(ms);
}

// The counter's readings of a frame are written once the frame is over, and only when they are
// not what the runner's virtual clock would read.
void JournalWriter::flushClock() {
    if (clock_.empty()) return;
    const int virtualMs = static_cast<int>(clockFrame_ * 1000 / 60);
    bool differs = false;
    for (int ms : clock_) differs = differs || ms != virtualMs;
    if (differs) {
        // The counter stays at a frame's last reading, so repeats at the end are left out.
        while (clock_.size() > 1 && clock_[clock_.size() - 2] == clock_.back()) clock_.pop_back();
        std::string line = std::to_string(clockFrame_) + " clock";
        for (int ms : clock_) line += " " + std::to_string(ms);
        write(line + "\n");
    }
    clock_.clear();
}

void JournalWriter::frameInput(long long frame, const InputSnapshot& in) {
    if (!recording()) {
        deliveries_.clear();
        return;
    }
    flushClock();
    for (File& file : files_)
        if (file.file && file.limit && file.bytes > file.limit)
            closeFile(file, frame, "it reached its size bound; the rest went unrecorded");
    const std::string f = std::to_string(frame) + " ";
    std::string& out = lines_;
    out.clear();
    bool wentDown[256] = {};
    for (int code = 0; code < 256; ++code) wentDown[code] = in.keys[code] && !last_.keys[code];
    // Presses and typed text in the order they came: a field sees them in that order.
    for (const Delivery& d : deliveries_) {
        if (d.text) {
            if (!d.utf8.empty()) out += f + "text " + d.utf8 + "\n";
        } else if (wentDown[d.code & 0xFF]) {
            wentDown[d.code & 0xFF] = false;
            out += f + "key " + scanCodeName(d.code) + " down\n";
        } else if (editsText(d.code)) {
            out += f + "edit " + scanCodeName(d.code) + "\n";
        }
    }
    deliveries_.clear();
    for (int code = 0; code < 256; ++code) {
        if (wentDown[code]) out += f + "key " + scanCodeName(code) + " down\n";
        else if (!in.keys[code] && last_.keys[code]) out += f + "key " + scanCodeName(code) + " up\n";
    }
    for (int bit = 0; bit < 5; ++bit) {
        const int now = in.buttons & (1 << bit), before = last_.buttons & (1 << bit);
        if (now != before) out += f + "button " + kButtonNames[bit] + (now ? " down\n" : " up\n");
    }
    if (in.mouseX != last_.mouseX || in.mouseY != last_.mouseY)
        out += f + "mouse " + std::to_string(in.mouseX) + " " + std::to_string(in.mouseY) + "\n";
    if (in.lookedAway) out += f + "focus lost\n";
    last_ = in;
    if (!out.empty()) write(out);
    // Once a second the journal reaches the disk, so a session that ends badly keeps it.
    if (++framesSinceFlush_ >= 60) flush();
}

void JournalWriter::flush() {
    framesSinceFlush_ = 0;
    for (File& file : files_)
        if (file.file && std::fflush(file.file) != 0) closeFile(file, -1, std::strerror(errno));
}

bool JournalWriter::soFar(long long frame, std::string& text) {
    if (files_.empty()) return false;
    File& first = files_.front();
    if (first.file && std::fflush(first.file) != 0) closeFile(first, -1, std::strerror(errno));
    std::FILE* in = std::fopen(first.path.c_str(), "rb");
    if (!in) return false;
    text.clear();
    char block[4096];
    for (std::size_t n; (n = std::fread(block, 1, sizeof block, in)) > 0;) text.append(block, n);
    std::fclose(in);
    // A journal still being written ends here; a closed one already ends where it stopped.
    if (first.file) text += "# the journal as it stood\n" + std::to_string(frame < 0 ? 0 : frame) + " end\n";
    return true;
}

void JournalWriter::finish(long long frame) {
    if (!recording()) return;
    flushClock();
    if (closed_) write(std::to_string(frame) + " close\n");
    for (File& file : files_)
        if (file.file) closeFile(file, frame + 1, nullptr);
}

void JournalWriter::write(const std::string& text) {
    for (File& file : files_) {
        if (!file.file) continue;
        if (std::fwrite(text.data(), 1, text.size(), file.file) != text.size()) {
            closeFile(file, -1, std::strerror(errno));
            continue;
        }
        file.bytes += text.size();
    }
}

// Ends a journal. With an end frame it stays playable up to there; without one (the file failed)
// it is left as it is, and a replay refuses it as cut short.
void JournalWriter::closeFile(File& file, long long endFrame, const char* why) {
    if (endFrame >= 0) {
        if (why) std::fprintf(file.file, "# %s\n", why);
        std::fprintf(file.file, "%lld end\n", endFrame);
    }
    const bool failed = std::fclose(file.file) != 0 || endFrame < 0;
    file.file = nullptr;
    if (failed || why) errorLine("the journal %s stops: %s", file.path.c_str(), why ? why : std::strerror(errno));
}

}  // namespace platform
