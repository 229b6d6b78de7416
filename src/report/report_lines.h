// The pieces of the report's lines that its writer and its reader share: the
// frame, a labelled line's start, and the fixed texts of the listing lines.
// A line is built into a LineText and handed over in one piece. Everything
// here is inline, so that the reader, built apart from the library for the
// programs that read reports back, needs no object of the library.
#ifndef TEXTFILECHECK_REPORT_REPORT_LINES_H
#define TEXTFILECHECK_REPORT_REPORT_LINES_H

#include <cstddef>
#include <cstdio>
#include <cstring>

#include "report/decimal_text.h"
#include "report/report_fields.h"
#include "text_statistics.h"

namespace textfilecheck {

constexpr int RULE_LINE_WIDTH = 70;

// A labelled line begins with this, then the label and a colon, then spaces
// up to the field's column.
constexpr const char* LABEL_INDENT = "  ";
// A section's title and a listing's title end with this.
constexpr const char* TITLE_END = ":";
// Between the path's label and the path.
constexpr const char* PATH_SEPARATOR = ": ";

// A listing line: LABEL_INDENT, the rank, RANK_END, then for a character
// CHARACTER_BEFORE_BYTE, the byte, CHARACTER_BEFORE_PERCENT, the percentage,
// CHARACTER_BEFORE_COUNT, the count, CHARACTER_AFTER_COUNT; for a word the
// word, WORD_BEFORE_COUNT, the count, WORD_AFTER_COUNT.
constexpr const char* RANK_END = ". ";
constexpr const char* CHARACTER_BEFORE_BYTE = "'";
constexpr const char* CHARACTER_BEFORE_PERCENT = "':                 ";
constexpr const char* CHARACTER_BEFORE_COUNT = "% (";
constexpr const char* CHARACTER_AFTER_COUNT = " times)";
constexpr const char* WORD_BEFORE_COUNT = " (";
constexpr const char* WORD_AFTER_COUNT = ")";

// Room for the longest line but the path's: a labelled line is at most its
// column, a figure and a suffix; a listing line a rank, a word of 19
// characters or a percentage, and a count.
constexpr std::size_t LINE_TEXT_SIZE = 192;

// One line under construction; text that does not fit is dropped, which no
// line of the report comes near.
struct LineText {
    char text[LINE_TEXT_SIZE];
    std::size_t size = 0;

    void Append(const char* piece) {
        const std::size_t length = std::strlen(piece);
        const std::size_t room = LINE_TEXT_SIZE - 1 - size;
        const std::size_t taken = length < room ? length : room;
        std::memcpy(text + size, piece, taken);
        size += taken;
        text[size] = '\0';
    }

    void Append(char c) {
        if (size + 1 >= LINE_TEXT_SIZE) return;
        text[size++] = c;
        text[size] = '\0';
    }

    void AppendCount(Count value) { Append(FormatCount(value).text); }

    void AppendSpaces(int count) {
        for (int i = 0; i < count; ++i) Append(' ');
    }
};

// Two spaces, the label and its colon, padded with spaces to the column.
inline void AppendFieldPrefix(LineText& line, const FieldInfo& field) {
    const std::size_t start = line.size;
    line.Append(LABEL_INDENT);
    line.Append(field.label);
    line.Append(TITLE_END);
    line.AppendSpaces(field.column - static_cast<int>(line.size - start));
}

// The title line: its spaces, then the title.
inline void AppendTitleLine(LineText& line) {
    line.AppendSpaces(REPORT_TITLE_INDENT);
    line.Append(REPORT_TITLE_TEXT);
}

// A section's or a listing's title line.
inline void AppendTitle(LineText& line, const char* title) {
    line.Append(title);
    line.Append(TITLE_END);
}

// Writes the line and its newline.
inline void WriteLine(std::FILE* output, const LineText& line) {
    std::fwrite(line.text, 1, line.size, output);
    std::fputc('\n', output);
}

}  // namespace textfilecheck

#endif
