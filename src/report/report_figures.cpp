#include "report/report_figures.h"

#include <cstring>

#include "report/decimal_text.h"
#include "report/derived_metrics.h"

namespace textfilecheck {

namespace {

// The value of one row of the table, from the record or from the metrics
// computed from it. A Text row's member is the score whose level it shows.
struct FieldValue {
    Count count;
    double fraction;
};

// A row whose kind does not fit its member's type fails to compile.
template <FieldKind kind>
FieldValue ValueOf(Count count) {
    static_assert(kind == FieldKind::Count, "a count shown as a fraction");
    return {count, 0.0};
}

template <FieldKind kind>
FieldValue ValueOf(double fraction) {
    static_assert(kind != FieldKind::Count, "a fraction shown as a count");
    return {0, fraction};
}

FieldValue ValueOfField(FieldId id, const TextStatistics& stats, const DerivedMetrics& metrics) {
    switch (id) {
        // Left as written: clang-format takes the include for a line of the macro.
        // clang-format off
#define REPORT_FIELD(section, key, label, column, kind, places, source, member, suffix, unit, definition) \
    case FieldId::key: return ValueOf<FieldKind::kind>(source.member);
#include "report/report_fields.def"
        // clang-format on
    }
    return {0, 0.0};
}

void CopyText(FigureText& figure, const char* text) {
    const std::size_t length = std::strlen(text);
    const std::size_t taken = length < FIGURE_TEXT_SIZE - 1 ? length : FIGURE_TEXT_SIZE - 1;
    std::memcpy(figure.text, text, taken);
    figure.text[taken] = '\0';
}

// A quotient of two counts has at most 19 integer digits, so its text
// always fits; a longer one could only come from a broken record.
void FormatFraction(FigureText& figure, double value, int places) {
    CopyText(figure, FormatDecimal(value, places).text);
}

bool SectionIsShown(SectionShown shown, const DerivedMetrics& metrics) {
    switch (shown) {
    case SectionShown::Always: return true;
    case SectionShown::WithLetters: return metrics.letters > 0;
    case SectionShown::WithVowelsOrConsonants: return metrics.vowelsAndConsonants > 0;
    }
    return true;
}

}  // namespace

const char* ReadingLevelName(ReadingLevel level) { return READING_LEVELS[static_cast<int>(level)].name; }

void FillLabelledFigures(const TextStatistics& stats, const DerivedMetrics& metrics, ReportFigures& figures) {
    for (int section = 0; section < SECTION_COUNT; ++section)
        figures.sectionShown[section] = SectionIsShown(REPORT_SECTIONS[section].shown, metrics);
    for (int i = 0; i < FIELD_COUNT; ++i) {
        const FieldInfo& field = REPORT_FIELDS[i];
        FigureText& figure = figures.values[i];
        figure.text[0] = '\0';
        if (!figures.sectionShown[static_cast<int>(field.section)]) continue;
        const FieldValue value = ValueOfField(static_cast<FieldId>(i), stats, metrics);
        switch (field.kind) {
        case FieldKind::Count: CopyText(figure, FormatCount(value.count).text); break;
        case FieldKind::Decimal:
        case FieldKind::Percentage:
        case FieldKind::Ratio: FormatFraction(figure, value.fraction, field.places); break;
        case FieldKind::Text: CopyText(figure, ReadingLevelName(ClassifyReadingLevel(value.fraction))); break;
        }
    }
}

}  // namespace textfilecheck
