// The rows of report_fields.def as C++ tables: the sections, the labelled
// figures, the reading levels and the listings, each with its key, label,
// format and definition. The writers and the reader walk these tables; no
// other file spells a label or a key.
#ifndef TEXTFILECHECK_REPORT_REPORT_FIELDS_H
#define TEXTFILECHECK_REPORT_REPORT_FIELDS_H

#include <cstddef>

namespace textfilecheck {

// The $id of the JSON Schema, which every JSON report names first, under
// SCHEMA_KEY: what tells a JSON report of ours from other files.
#define REPORT_SCHEMA(key, id)              \
    constexpr const char* SCHEMA_KEY = key; \
    constexpr const char* REPORT_SCHEMA_ID = id;
#include "report/report_fields.def"

// The title between the opening rule lines, with the spaces before it.
#define REPORT_TITLE(indent, title)             \
    constexpr int REPORT_TITLE_INDENT = indent; \
    constexpr const char* REPORT_TITLE_TEXT = title;
#include "report/report_fields.def"

// The header's line that names the input: "File: <path>".
#define REPORT_PATH(key, hexKey, label, definition, hexDefinition) \
    constexpr const char* PATH_KEY = #key;                         \
    constexpr const char* PATH_HEX_KEY = #hexKey;                  \
    constexpr const char* PATH_LABEL = label;
#include "report/report_fields.def"

// The summary table's column that says why an input has no figures.
#define REPORT_SUMMARY(errorKey, definition) constexpr const char* SUMMARY_ERROR_KEY = #errorKey;
#include "report/report_fields.def"

// When a section is written.
enum class SectionShown {
    Always,
    WithLetters,             // upper- plus lower-case letters above 0
    WithVowelsOrConsonants,  // vowels plus consonants above 0
};

enum class SectionId {
#define REPORT_SECTION(id, title, shown) id,
#include "report/report_fields.def"
};

struct SectionInfo {
    const char* title;  // without the colon that ends its line
    SectionShown shown;
};

constexpr SectionInfo REPORT_SECTIONS[] = {
#define REPORT_SECTION(id, title, shown) {title, SectionShown::shown},
#include "report/report_fields.def"
};
constexpr int SECTION_COUNT = static_cast<int>(sizeof REPORT_SECTIONS / sizeof REPORT_SECTIONS[0]);

// How a figure is printed: Count in decimal digits, Decimal, Percentage and
// Ratio with a fixed number of places ("%.2f", "%.3f"), Text as it stands.
enum class FieldKind { Count, Decimal, Percentage, Ratio, Text };

enum class FieldId {
#define REPORT_FIELD(section, key, label, column, kind, places, source, member, suffix, unit, definition) key,
#include "report/report_fields.def"
};

struct FieldInfo {
    SectionId section;
    const char* key;
    const char* label;
    int column;  // characters before the value: two spaces, the label, ':', padding
    FieldKind kind;
    int places;          // decimals of a fraction, 0 otherwise
    const char* suffix;  // text after the value
    const char* unit;
    const char* definition;
};

constexpr FieldInfo REPORT_FIELDS[] = {
#define REPORT_FIELD(section, key, label, column, kind, places, source, member, suffix, unit, definition) \
    {SectionId::section, #key, label, column, FieldKind::kind, places, suffix, unit, definition},
#include "report/report_fields.def"
};
constexpr int FIELD_COUNT = static_cast<int>(sizeof REPORT_FIELDS / sizeof REPORT_FIELDS[0]);

constexpr const FieldInfo& Field(FieldId id) { return REPORT_FIELDS[static_cast<int>(id)]; }

enum class ReadingLevel {
#define REPORT_LEVEL(id, threshold, name) id,
#include "report/report_fields.def"
};

struct ReadingLevelInfo {
    double threshold;  // the lowest score of the level; the last level takes every score below the others
    const char* name;
};

constexpr ReadingLevelInfo READING_LEVELS[] = {
#define REPORT_LEVEL(id, threshold, name) {threshold, name},
#include "report/report_fields.def"
};
constexpr int READING_LEVEL_COUNT = static_cast<int>(sizeof READING_LEVELS / sizeof READING_LEVELS[0]);

enum class ListingId {
#define REPORT_LISTING(id, key, title, definition) id,
#include "report/report_fields.def"
};

struct ListingInfo {
    const char* key;
    const char* title;  // without the colon that ends its line
};

constexpr ListingInfo REPORT_LISTINGS[] = {
#define REPORT_LISTING(id, key, title, definition) {#key, title},
#include "report/report_fields.def"
};

constexpr const ListingInfo& Listing(ListingId id) { return REPORT_LISTINGS[static_cast<int>(id)]; }

// The members of one listing entry's JSON object, in the order written,
// named as listing_key (TopCharacters_byte).
enum class ListingItemId {
#define REPORT_LISTING_ITEM(listing, key, kind, places, definition) listing##_##key,
#include "report/report_fields.def"
};

struct ListingItemInfo {
    ListingId listing;
    const char* key;
};

constexpr ListingItemInfo REPORT_LISTING_ITEMS[] = {
#define REPORT_LISTING_ITEM(listing, key, kind, places, definition) {ListingId::listing, #key},
#include "report/report_fields.def"
};
constexpr int LISTING_ITEM_COUNT = static_cast<int>(sizeof REPORT_LISTING_ITEMS / sizeof REPORT_LISTING_ITEMS[0]);

constexpr const char* ItemKey(ListingItemId id) { return REPORT_LISTING_ITEMS[static_cast<int>(id)].key; }

}  // namespace textfilecheck

#endif
