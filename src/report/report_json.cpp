/*
 * Turns the figures of a report into JSON by appending to the caller's string, which is not
 * cleared first. Utf8SequenceLength decides what counts as valid UTF-8 for the string writer, the
 * plain text writer and the validity test alike, so the three agree about a given byte.
 * AppendReportJson lays out the object and calls the smaller writers in turn; these write no
 * separator around themselves, so the comma between two members belongs to whoever calls them.
 */
#include "report/report_json.h"

#include <cstring>

#include "report/decimal_text.h"

namespace textfilecheck {

namespace {

// The length of the well-formed UTF-8 sequence at bytes, or 0 when the byte
// there does not begin one.
std::size_t Utf8SequenceLength(const unsigned char* bytes, std::size_t size) {
    // The lead byte is read before size is looked at, so size must be at least 1; the loops below
    // ensure it with at < size.
    const unsigned char lead = bytes[0];
    if (lead < 0x80) return 1;
    std::size_t length = 0;
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    // 0xC0 and 0xC1 could begin nothing but overlong forms, so they fall through to the 0 at the
    // end, as does a continuation byte (0x80 to 0xBF) standing in the lead's place.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0) low = 0xA0;   // no overlong form
        if (lead == 0xED) high = 0x9F;  // no surrogate
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0) low = 0x90;   // no overlong form
        if (lead == 0xF4) high = 0x8F;  // nothing beyond U+10FFFF
    } else {
        return 0;
    }
    // A sequence cut short by the end of the input is malformed, and this must be known before
    // bytes[1] is read: E2 82 at the very end has size 2 but length 3, giving 0.
    if (size < length) return 0;
    // The second byte alone has a range that depends on the lead. ED A0 80 would be the surrogate
    // U+D800; its A0 lies above the high of 9F, so it is refused.
    if (bytes[1] < low || bytes[1] > high) return 0;
    for (std::size_t i = 2; i < length; ++i)
        if (bytes[i] < 0x80 || bytes[i] > 0xBF) return 0;
    return length;
}

constexpr const char* HEX_DIGITS = "0123456789abcdef";
constexpr const char* REPLACEMENT_CHARACTER = "\xEF\xBF\xBD";  // U+FFFD in UTF-8

void AppendCount(std::string& out, Count value) { out += FormatCount(value).text; }

void AppendTopCharacters(std::string& out, const ReportFigures& figures) {
    // A listing that was left out becomes null, not an empty array.
    if (figures.characterCount <= 0) {
        out += "null";
        return;
    }
    out += '[';
    for (int i = 0; i < figures.characterCount; ++i) {
        const CharacterFigure& entry = figures.characters[i];
        if (i > 0) out += ", ";
        out += '{';
        AppendJsonKey(out, ItemKey(ListingItemId::TopCharacters_char));
        // From 0x80 on a single byte is no character in UTF-8, so "char" is null there and the
        // number in the byte member identifies the entry.
        if (entry.byte < 0x80) {
            const char byte = static_cast<char>(entry.byte);
            AppendJsonString(out, &byte, 1);
        } else {
            out += "null";
        }
        out += ", ";
        AppendJsonKey(out, ItemKey(ListingItemId::TopCharacters_byte));
        AppendCount(out, entry.byte);
        out += ", ";
        AppendJsonKey(out, ItemKey(ListingItemId::TopCharacters_count));
        AppendCount(out, entry.count);
        out += ", ";
        AppendJsonKey(out, ItemKey(ListingItemId::TopCharacters_percent));
        // Written unquoted and without the null fallback of AppendJsonFigure, so an entry's
        // percent must not be empty.
        out += entry.percent.text;
        out += '}';
    }
    out += ']';
}

void AppendWords(std::string& out, const ReportFigures& figures) {
    // The flag decides here, not the count: a listing that is shown but holds no words comes out
    // as [], one that is left out as null.
    if (!figures.wordListingShown) {
        out += "null";
        return;
    }
    out += '[';
    for (int i = 0; i < figures.wordCount; ++i) {
        const WordFigure& entry = figures.words[i];
        if (i > 0) out += ", ";
        out += '{';
        AppendJsonKey(out, ItemKey(ListingItemId::AllWords_word));
        AppendJsonString(out, entry.text, std::strlen(entry.text));
        out += ", ";
        AppendJsonKey(out, ItemKey(ListingItemId::AllWords_count));
        AppendCount(out, entry.count);
        out += '}';
    }
    out += ']';
}

}  // namespace

// Empty input is valid, since the loop does not run; an empty path therefore gets null as its hex
// member.
bool IsValidUtf8(const char* bytes, std::size_t size) {
    const auto* data = reinterpret_cast<const unsigned char*>(bytes);
    for (std::size_t at = 0; at < size;) {
        const std::size_t length = Utf8SequenceLength(data + at, size - at);
        if (length == 0) return false;
        at += length;
    }
    return true;
}

void AppendJsonString(std::string& out, const char* bytes, std::size_t size) {
    const auto* data = reinterpret_cast<const unsigned char*>(bytes);
    out += '"';
    for (std::size_t at = 0; at < size;) {
        const unsigned char c = data[at];
        const std::size_t length = Utf8SequenceLength(data + at, size - at);
        // Skipping one byte, not the length the lead promised, keeps the valid text behind it: C3
        // 41 becomes U+FFFD followed by A.
        if (length == 0) {
            out += REPLACEMENT_CHARACTER;
            ++at;
            continue;
        }
        if (length > 1) {
            out.append(bytes + at, length);
            at += length;
            continue;
        }
        ++at;
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\b': out += "\\b"; break;
        case '\f': out += "\\f"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
            if (c < 0x20) {
                out += "\\u00";
                out += HEX_DIGITS[c >> 4];
                out += HEX_DIGITS[c & 0xF];
            } else {
                out += static_cast<char>(c);
            }
        }
    }
    out += '"';
}

void AppendJsonKey(std::string& out, const char* key) {
    AppendJsonString(out, key, std::strlen(key));
    out += ": ";
}

void AppendUtf8Text(std::string& out, const char* bytes, std::size_t size) {
    const auto* data = reinterpret_cast<const unsigned char*>(bytes);
    for (std::size_t at = 0; at < size;) {
        const std::size_t length = Utf8SequenceLength(data + at, size - at);
        if (length == 0) {
            out += REPLACEMENT_CHARACTER;
            ++at;
        } else {
            out.append(bytes + at, length);
            at += length;
        }
    }
}

void AppendJsonPath(std::string& out, const char* path, std::size_t pathSize) {
    AppendJsonKey(out, PATH_KEY);
    AppendJsonString(out, path, pathSize);
    out += ", ";
    AppendJsonKey(out, PATH_HEX_KEY);
    // Once bytes have been replaced by U+FFFD the text no longer gives the path back, so the hex
    // member keeps the exact bytes.
    if (IsValidUtf8(path, pathSize)) {
        out += "null";
    } else {
        out += '"';
        AppendHex(out, path, pathSize);
        out += '"';
    }
}

void AppendHex(std::string& out, const char* bytes, std::size_t size) {
    for (std::size_t i = 0; i < size; ++i) {
        // Without the cast a char above 0x7F could be negative and index outside HEX_DIGITS.
        const auto c = static_cast<unsigned char>(bytes[i]);
        out += HEX_DIGITS[c >> 4];
        out += HEX_DIGITS[c & 0xF];
    }
}

void AppendJsonFigure(std::string& out, const ReportFigures& figures, int field) {
    const char* text = figures.values[field].text;
    // Tested before the kind, so that a Text field left out becomes null and not an empty string.
    if (text[0] == '\0') {
        out += "null";
    } else if (REPORT_FIELDS[field].kind == FieldKind::Text) {
        AppendJsonString(out, text, std::strlen(text));
    } else {
        // The text is copied without going through a number, which would lose trailing zeros.
        out += text;
    }
}

void AppendReportJson(std::string& out, const ReportFigures& figures, const char* path, std::size_t pathSize) {
    out += '{';
    AppendJsonKey(out, SCHEMA_KEY);
    AppendJsonString(out, REPORT_SCHEMA_ID, std::strlen(REPORT_SCHEMA_ID));
    out += ", ";
    AppendJsonPath(out, path, pathSize);
    // The same index selects the key and the value, so REPORT_FIELDS must stay in FieldId order.
    for (int i = 0; i < FIELD_COUNT; ++i) {
        out += ", ";
        AppendJsonKey(out, REPORT_FIELDS[i].key);
        AppendJsonFigure(out, figures, i);
    }
    out += ", ";
    AppendJsonKey(out, Listing(ListingId::TopCharacters).key);
    AppendTopCharacters(out, figures);
    out += ", ";
    AppendJsonKey(out, Listing(ListingId::AllWords).key);
    AppendWords(out, figures);
    out += '}';
}

}  // namespace textfilecheck
