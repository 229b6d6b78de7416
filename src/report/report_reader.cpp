/*
 * Reads a text report by rebuilding the expected lines with the shared line helpers and comparing
 * bytes, copying out the figures in between. A Cursor marks the unread rest; ReadReportText
 * matches the header, then tries blank lines as the end of the path and lets TakeBody read
 * sections, listings and the closing rule in that order. A reader that fails midway may leave its
 * cursor advanced and the figures partly filled, so a whole attempt works on its own copy of the
 * cursor and the next one starts afresh.
 */
#include "report/report_reader.h"

#include <cstdint>
#include <cstring>
#include <initializer_list>

#include "report/report_lines.h"

namespace textfilecheck {

namespace {

// The unread rest of the report.
struct Cursor {
    // The range is half open: end is one past the last byte, and at does not pass it, which keeps
    // the cast of end - at to an unsigned type sound.
    const char* at;
    const char* end;

    bool AtEnd() const { return at == end; }
    // All or nothing: the cursor moves only on a full match, so a caller may try one text and, on
    // false, try another from the same place.
    bool Take(const char* expected, std::size_t length) {
        if (static_cast<std::size_t>(end - at) < length || std::memcmp(at, expected, length) != 0) return false;
        at += length;
        return true;
    }
    bool Take(const char* expected) { return Take(expected, std::strlen(expected)); }
    bool Take(const LineText& line) { return Take(line.text, line.size); }
    bool Take(char expected) { return Take(&expected, 1); }
    // Whether the next line is exactly the text, its newline after it.
    bool NextLineIs(const LineText& line) const {
        // Strictly greater, because the newline at at[line.size] must lie inside the data too.
        return static_cast<std::size_t>(end - at) > line.size && std::memcmp(at, line.text, line.size) == 0 &&
               at[line.size] == '\n';
    }
};

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// A count as FormatCount writes it: an optional '-', then digits without a
// leading zero; copied as its text and also kept as its value.
bool TakeCount(Cursor& cursor, FigureText* text, Count* value) {
    const char* start = cursor.at;
    if (!cursor.AtEnd() && *cursor.at == '-') ++cursor.at;
    const char* digits = cursor.at;
    Count magnitude = 0;
    while (!cursor.AtEnd() && IsDigit(*cursor.at)) {
        const int digit = *cursor.at - '0';
        // Tested before multiplying, so the sum cannot overflow. With magnitude 922337203685477580
        // the digit 7 still passes and gives INT64_MAX, while 8 lowers the limit by one and is
        // refused.
        if (magnitude > (INT64_MAX - digit) / 10) return false;
        magnitude = magnitude * 10 + digit;
        ++cursor.at;
    }
    const std::size_t length = static_cast<std::size_t>(cursor.at - digits);
    // "0" passes; "007" and a lone "-" do not.
    if (length == 0 || (length > 1 && *digits == '0')) return false;
    // digits equals start exactly when no '-' was taken.
    if (value != nullptr) *value = digits == start ? magnitude : -magnitude;
    if (text != nullptr) {
        const auto size = static_cast<std::size_t>(cursor.at - start);
        // Equality is refused as well, to leave room for the zero byte.
        if (size >= FIGURE_TEXT_SIZE) return false;
        std::memcpy(text->text, start, size);
        text->text[size] = '\0';
    }
    return true;
}

// A fraction as FormatDecimal writes it: digits, a point and exactly places
// decimals, after an optional '-'.
bool TakeFraction(Cursor& cursor, int places, FigureText& text) {
    const char* start = cursor.at;
    if (!cursor.AtEnd() && *cursor.at == '-') ++cursor.at;
    const char* digits = cursor.at;
    while (!cursor.AtEnd() && IsDigit(*cursor.at)) ++cursor.at;
    if (cursor.at == digits || !cursor.Take('.')) return false;
    // A surplus decimal is not noticed here but by the caller's next Take: "14.305" with two
    // places leaves the 5 where, in a listing line, "% (" must stand.
    for (int i = 0; i < places; ++i) {
        if (cursor.AtEnd() || !IsDigit(*cursor.at)) return false;
        ++cursor.at;
    }
    const auto size = static_cast<std::size_t>(cursor.at - start);
    if (size >= FIGURE_TEXT_SIZE) return false;
    std::memcpy(text.text, start, size);
    text.text[size] = '\0';
    return true;
}

// One of the reading levels' names, whole: the one that the suffix and the
// newline follow.
bool TakeLevel(Cursor& cursor, const char* suffix, FigureText& text) {
    for (const ReadingLevelInfo& level : READING_LEVELS) {
        // Works on copies, because one name may be the beginning of another: a name counts only if
        // the suffix and newline follow it. The cursor then moves past the name alone, leaving the
        // suffix for TakeFieldLine.
        Cursor after = cursor;
        if (!after.Take(level.name)) continue;
        Cursor rest = after;
        if (!rest.Take(suffix) || !rest.Take('\n')) continue;
        std::strcpy(text.text, level.name);
        cursor = after;
        return true;
    }
    return false;
}

bool TakeFieldLine(Cursor& cursor, const FieldInfo& field, FigureText& value) {
    LineText prefix;
    // Built with the field's own label and column, so wrong padding fails the comparison just as a
    // wrong label does.
    AppendFieldPrefix(prefix, field);
    if (!cursor.Take(prefix)) return false;
    bool taken = false;
    switch (field.kind) {
    case FieldKind::Count: taken = TakeCount(cursor, &value, nullptr); break;
    case FieldKind::Decimal:
    case FieldKind::Percentage:
    case FieldKind::Ratio: taken = TakeFraction(cursor, field.places, value); break;
    case FieldKind::Text: taken = TakeLevel(cursor, field.suffix, value); break;
    }
    return taken && cursor.Take(field.suffix) && cursor.Take('\n');
}

LineText TitleLine(const char* title) {
    LineText line;
    AppendTitle(line, title);
    return line;
}

// The labelled sections in table order; a conditional section is there when
// its title is.
bool TakeSections(Cursor& cursor, ReportFigures& figures) {
    // The section whose fields are being read, -1 before the first. A section's fields must be
    // adjacent in the table, or its title would be expected a second time.
    int open = -1;
    for (int i = 0; i < FIELD_COUNT; ++i) {
        const FieldInfo& field = REPORT_FIELDS[i];
        const int section = static_cast<int>(field.section);
        // Emptied even when the section is not shown, so that its figures read as left out and
        // nothing stays from an earlier attempt.
        figures.values[i].text[0] = '\0';
        if (section != open) {
            // The blank line after a section belongs to it, so it is expected only if the section
            // was shown.
            if (open >= 0 && figures.sectionShown[open] && !cursor.Take('\n')) return false;
            open = section;
            const SectionInfo& info = REPORT_SECTIONS[section];
            const LineText title = TitleLine(info.title);
            // A section marked Always is not looked up first; if its title is missing, the Take
            // below fails the report.
            figures.sectionShown[section] = info.shown == SectionShown::Always || cursor.NextLineIs(title);
            if (figures.sectionShown[section] && !(cursor.Take(title) && cursor.Take('\n'))) return false;
        }
        if (figures.sectionShown[section] && !TakeFieldLine(cursor, field, figures.values[i])) return false;
    }
    // The loop closes a section when the next one begins, so the last one is closed here.
    return open < 0 || !figures.sectionShown[open] || cursor.Take('\n');
}

bool TakeRank(Cursor& cursor, int rank) {
    Count value = 0;
    // The rank must be the expected one, which refuses gaps, repeats and reordered lines.
    return cursor.Take(LABEL_INDENT) && TakeCount(cursor, nullptr, &value) && value == rank && cursor.Take(RANK_END);
}

bool TakeCharacterLine(Cursor& cursor, int rank, CharacterFigure& entry) {
    if (!TakeRank(cursor, rank) || !cursor.Take(CHARACTER_BEFORE_BYTE) || cursor.AtEnd()) return false;
    // Taken unseen, as the listed byte may itself be a quote or a newline; the cast keeps bytes
    // from 0x80 on at 128 to 255 and not negative.
    entry.byte = static_cast<unsigned char>(*cursor.at++);
    return entry.byte != 0 && cursor.Take(CHARACTER_BEFORE_PERCENT) && TakeFraction(cursor, 2, entry.percent) &&
           cursor.Take(CHARACTER_BEFORE_COUNT) && TakeCount(cursor, nullptr, &entry.count) &&
           cursor.Take(CHARACTER_AFTER_COUNT) && cursor.Take('\n');
}

// A word holds neither a space nor a newline, so it ends where its count
// begins.
bool TakeWordLine(Cursor& cursor, int rank, WordFigure& entry) {
    if (!TakeRank(cursor, rank)) return false;
    const char* start = cursor.at;
    while (!cursor.AtEnd() && *cursor.at != ' ' && *cursor.at != '\n') ++cursor.at;
    const auto length = static_cast<std::size_t>(cursor.at - start);
    // Checked before the copy: entry.text holds MAX_WORD_LENGTH characters and the zero byte.
    if (length == 0 || length > static_cast<std::size_t>(MAX_WORD_LENGTH)) return false;
    std::memcpy(entry.text, start, length);
    entry.text[length] = '\0';
    return cursor.Take(WORD_BEFORE_COUNT) && TakeCount(cursor, nullptr, &entry.count) &&
           cursor.Take(WORD_AFTER_COUNT) && cursor.Take('\n');
}

bool TakeListings(Cursor& cursor, ReportFigures& figures) {
    figures.characterCount = 0;
    const LineText characters = TitleLine(Listing(ListingId::TopCharacters).title);
    if (cursor.NextLineIs(characters)) {
        cursor.Take(characters);
        cursor.Take('\n');
        // A blank line ends the listing. When this Take fails it has moved nothing, so the line is
        // read whole as an entry.
        while (!cursor.Take('\n')) {
            // Checked before the array is indexed, so one line too many fails the read instead of
            // writing past the end.
            if (figures.characterCount == RANKING_SIZE) return false;
            CharacterFigure& entry = figures.characters[figures.characterCount];
            // The increment counts the entry and yields its rank, starting at 1; entry was bound
            // to the old index just before, so rank 1 fills characters[0].
            if (!TakeCharacterLine(cursor, ++figures.characterCount, entry)) return false;
        }
        // A count of 0 stands for a listing left out, so a title without entries is refused.
        if (figures.characterCount == 0) return false;
    }

    figures.wordCount = 0;
    figures.wordListingShown = false;
    figures.wordListing = ListingId::AllWords;
    // At most one of the two listings is read, hence the break. Unlike the characters, a word
    // listing may be empty, since wordListingShown records its presence.
    for (const ListingId id : {ListingId::AllWords, ListingId::TopWords}) {
        const LineText title = TitleLine(Listing(id).title);
        if (!cursor.NextLineIs(title)) continue;
        cursor.Take(title);
        cursor.Take('\n');
        figures.wordListingShown = true;
        figures.wordListing = id;
        while (!cursor.Take('\n')) {
            if (figures.wordCount == TOP_WORDS_SHOWN) return false;
            WordFigure& entry = figures.words[figures.wordCount];
            if (!TakeWordLine(cursor, ++figures.wordCount, entry)) return false;
        }
        break;
    }
    return true;
}

bool TakeRuleLine(Cursor& cursor) {
    for (int i = 0; i < RULE_LINE_WIDTH; ++i)
        if (!cursor.Take('=')) return false;
    // Also refuses a longer rule: a 71st '=' stands where the newline must be.
    return cursor.Take('\n');
}

// The cursor comes by value, so a failed attempt does not move the caller's. Requiring the end of
// the data is what shows that the path was split off at the right place.
bool TakeBody(Cursor cursor, ReportFigures& figures) {
    return TakeSections(cursor, figures) && TakeListings(cursor, figures) && TakeRuleLine(cursor) && cursor.AtEnd();
}

}  // namespace

bool ReadReportText(const char* data, std::size_t size, ReportFigures& figures, ReportPath& path) {
    Cursor cursor{data, data + size};
    LineText title;
    AppendTitleLine(title);
    if (!TakeRuleLine(cursor) || !cursor.Take(title) || !cursor.Take('\n') || !TakeRuleLine(cursor) ||
        !cursor.Take(PATH_LABEL) || !cursor.Take(PATH_SEPARATOR))
        return false;

    // The path may hold any byte but the zero byte, newlines and a copy of
    // the lines that follow it among them. A body taken from a place inside
    // the path would run into the real one, whose lines come in a fixed
    // order, so the first place from which the whole rest reads is the one.
    const char* const pathStart = cursor.at;
    const LineText first = TitleLine(REPORT_SECTIONS[0].title);
    // Starting at pathStart itself admits an empty path; the bound keeps at[1] inside the data.
    for (const char* at = pathStart; at + 2 <= cursor.end; ++at) {
        if (at[0] != '\n' || at[1] != '\n') continue;
        Cursor body{at + 2, cursor.end};
        // The title is compared first as a cheap test, before a full attempt. Figures left by a
        // failed attempt do no harm, as TakeSections and TakeListings reset the values and counts
        // they fill.
        if (!body.NextLineIs(first) || !TakeBody(body, figures)) continue;
        path.data = pathStart;
        // Neither newline is counted: for "a.txt" followed by a blank line, at stands at offset 5
        // and the size is 5.
        path.size = static_cast<std::size_t>(at - pathStart);
        return true;
    }
    return false;
}

}  // namespace textfilecheck
