/*
 * Prints one analysis as text to a stdio stream, in a fixed order: title between rule lines, input
 * path, shown sections, frequency listings, closing rule line. WriteReport first computes the
 * figures into the caller's workspace; from there on they are only read, so WriteReportText can
 * also print figures filled elsewhere.
 */
#include "report/report_writer.h"

namespace textfilecheck {

namespace {

void WriteHeader(std::FILE* out, const char* inputPath) {
    WriteRuleLine(out);
    LineText title;
    AppendTitleLine(title);
    WriteLine(out, title);
    WriteRuleLine(out);
    // The path may be longer than any other line: written in its own pieces.
    std::fputs(PATH_LABEL, out);
    std::fputs(PATH_SEPARATOR, out);
    std::fputs(inputPath, out);
    std::fputs("\n\n", out);
}

void WriteFieldLine(std::FILE* out, const FieldInfo& field, const char* value) {
    LineText line;
    AppendFieldPrefix(line, field);
    line.Append(value);
    line.Append(field.suffix);
    WriteLine(out, line);
}

void WriteSectionTitle(std::FILE* out, const SectionInfo& section) {
    LineText line;
    AppendTitle(line, section.title);
    WriteLine(out, line);
}

// Each shown section: its title, its lines, and an empty line after them.
// The fields are in report order, a section's fields together.
void WriteSections(std::FILE* out, const ReportFigures& figures) {
    // The section whose title was printed last, -1 before the first. If the fields' sections run
    // 0, 0, 1, 2 and 1 is hidden, title 0 and two lines are printed, then an empty line, title 2
    // and one line. A section whose fields were not adjacent would get its title twice.
    int open = -1;
    for (int i = 0; i < FIELD_COUNT; ++i) {
        const FieldInfo& field = REPORT_FIELDS[i];
        const int section = static_cast<int>(field.section);
        if (!figures.sectionShown[section]) continue;
        if (section != open) {
            if (open >= 0) std::fputc('\n', out);
            WriteSectionTitle(out, REPORT_SECTIONS[section]);
            open = section;
        }
        WriteFieldLine(out, field, figures.values[i].text);
    }
    // Ends the last section; with every section hidden, nothing is printed.
    if (open >= 0) std::fputc('\n', out);
}

}  // namespace

void WriteRuleLine(std::FILE* output) {
    // Two bytes beyond the signs: the newline, which fputs does not add, and the terminator.
    char line[RULE_LINE_WIDTH + 2];
    for (int i = 0; i < RULE_LINE_WIDTH; ++i) line[i] = '=';
    line[RULE_LINE_WIDTH] = '\n';
    line[RULE_LINE_WIDTH + 1] = '\0';
    std::fputs(line, output);
}

void WriteReportText(std::FILE* output, const char* inputPath, const ReportFigures& figures) {
    WriteHeader(output, inputPath);
    WriteSections(output, figures);
    WriteFrequencyListings(output, figures);
    WriteRuleLine(output);
}

void WriteReport(std::FILE* output, const char* inputPath, const TextStatistics& stats, ListingWorkspace& workspace) {
    FillReportFigures(stats, workspace.figures, workspace);
    WriteReportText(output, inputPath, workspace.figures);
}

}  // namespace textfilecheck
