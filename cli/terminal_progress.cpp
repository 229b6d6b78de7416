/*
 * Keeps one progress line at the bottom of a terminal while other text is written. Show and Write
 * hold mutex_ throughout, so threads cannot mix their output; Erase and Draw rely on the caller
 * holding it. drawn_ records how many characters are on screen, for the next erase. A negative
 * terminal turns the display off.
 */
#include "terminal_progress.h"

#include "host_platform.h"
#include "interrupt_cleanup.h"

namespace textfilecheck_cli {

std::string ProgressLine(std::size_t done, std::size_t total, const std::string& name, std::size_t columns) {
    std::string line = "[" + std::to_string(done) + "/" + std::to_string(total) + "] ";
    // Control bytes, such as a newline in a file name, would move the cursor off the line, so they
    // become question marks.
    for (const char c : name) {
        const auto byte = static_cast<unsigned char>(c);
        line += byte < 0x20 || byte == 0x7F ? '?' : c;
    }
    if (columns == 0) return line;
    // A line as wide as the terminal would wrap, and a carriage return would
    // go back to the start of its last row only. Characters are counted as
    // UTF-8 sequences, so a cut never splits one.
    std::size_t characters = 0;
    for (std::size_t at = 0; at < line.size(); ++at) {
        if ((static_cast<unsigned char>(line[at]) & 0xC0) == 0x80) continue;
        // The line keeps at most columns - 1 characters: "[3/12] a.txt" with 10 columns is cut at
        // its tenth character, giving "[3/12] a.".
        if (++characters == columns) {
            line.resize(at);
            break;
        }
    }
    return line;
}

TerminalProgress::TerminalProgress(int terminal) : terminal_(terminal) {
    if (terminal_ >= 0) SetTerminalToErase(terminal_);
}

TerminalProgress::~TerminalProgress() {
    if (terminal_ < 0) return;
    const std::lock_guard<std::mutex> lock(mutex_);
    Erase();
    SetTerminalToErase(-1);
}

void TerminalProgress::Show(std::size_t done, std::size_t total, const std::string& name) {
    if (terminal_ < 0) return;
    const std::lock_guard<std::mutex> lock(mutex_);
    line_ = ProgressLine(done, total, name, TerminalColumns(terminal_));
    Draw();
}

int TerminalProgress::Write(int descriptor, const std::string& text) {
    if (terminal_ < 0) return WriteAll(descriptor, text);
    const std::lock_guard<std::mutex> lock(mutex_);
    Erase();
    const int error = WriteAll(descriptor, text);
    // Puts the line back below the text. Only the error of writing the text is returned.
    if (!line_.empty()) Draw();
    return error;
}

namespace {

std::size_t Characters(const std::string& text) {
    std::size_t count = 0;
    for (const char c : text) count += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    return count;
}

}  // namespace

void TerminalProgress::Erase() {
    if (drawn_ == 0) return;
    WriteAll(terminal_, EraseTerminalLine(drawn_));
    drawn_ = 0;
}

void TerminalProgress::Draw() {
    if (terminal_ < 0) return;
    WriteAll(terminal_, EraseTerminalLine(drawn_) + line_);
    drawn_ = Characters(line_);
}

}  // namespace textfilecheck_cli
