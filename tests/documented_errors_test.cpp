// The console's error lines and the two result values, as the public header
// defines them and the library prints them, against the README and
// TextFileCheck(3): every error the header has is documented in both with
// the same wording, neither documents one the header lacks, and every result
// value they show is the header's.
#include <gtest/gtest.h>

#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "support/scan_helpers.h"
#include "textfilecheck/textfilecheck.h"

#ifndef TEXTFILECHECK_SOURCE_DIR
#error "TEXTFILECHECK_SOURCE_DIR must name the project's source folder"
#endif

namespace textfilecheck {
namespace {

using testing::ReadFile;

std::string SourceFile(const std::string& name) { return ReadFile(std::string(TEXTFILECHECK_SOURCE_DIR) + "/" + name); }

enum class Names { Input, Report };

struct ErrorFormat {
    const char* macro;
    const char* format;  // the header's printf format, one %s and a newline
    Names names;         // whose path the %s shows
};

// clang-format off
const ErrorFormat ERROR_FORMATS[] = {
    {"TEXTFILECHECK_ERROR_OPEN_INPUT",    TEXTFILECHECK_ERROR_OPEN_INPUT,    Names::Input},
    {"TEXTFILECHECK_ERROR_CREATE_REPORT", TEXTFILECHECK_ERROR_CREATE_REPORT, Names::Report},
    {"TEXTFILECHECK_ERROR_READ_INPUT",    TEXTFILECHECK_ERROR_READ_INPUT,    Names::Input},
    {"TEXTFILECHECK_ERROR_WRITE_REPORT",  TEXTFILECHECK_ERROR_WRITE_REPORT,  Names::Report},
    {"TEXTFILECHECK_ERROR_NO_MEMORY",     TEXTFILECHECK_ERROR_NO_MEMORY,     Names::Input},
};
// clang-format on

// The line a format gives with placeholder for its path and without its newline.
std::string Shown(const ErrorFormat& error, const std::string& placeholder) {
    std::string line = error.format;
    const std::size_t at = line.find("%s");
    EXPECT_NE(at, std::string::npos) << error.macro;
    EXPECT_EQ(line.find('%', at + 2), std::string::npos) << error.macro << " has one conversion";
    EXPECT_EQ(line.back(), '\n') << error.macro;
    line.replace(at, 2, placeholder);
    line.pop_back();
    return line;
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

void ReplaceAll(std::string& text, const std::string& from, const std::string& to) {
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}

// The arguments of a font macro line: quoted ones whole, the others split
// at spaces. .B and .I print them with a space between, the alternating
// macros (.BI, .BR, ...) with none.
std::string JoinedArguments(const std::string& arguments, const char* between) {
    std::string joined;
    for (std::size_t i = 0; i < arguments.size();) {
        if (arguments[i] == ' ') {
            ++i;
            continue;
        }
        if (!joined.empty()) joined += between;
        if (arguments[i] == '"') {
            const std::size_t end = arguments.find('"', i + 1);
            joined += arguments.substr(i + 1, end == std::string::npos ? std::string::npos : end - i - 1);
            i = end == std::string::npos ? arguments.size() : end + 1;
        } else {
            const std::size_t end = arguments.find(' ', i);
            joined += arguments.substr(i, end == std::string::npos ? std::string::npos : end - i);
            i = end == std::string::npos ? arguments.size() : end;
        }
    }
    return joined;
}

// A man page as the reader sees its text, one source line to one line: font
// macros joined, other requests dropped, and the escapes the page uses
// turned into the characters they stand for.
std::vector<std::string> ManPageText(const std::string& roff) {
    std::vector<std::string> text;
    for (std::string line : Lines(roff)) {
        if (!line.empty() && line[0] == '.') {
            const std::size_t space = line.find(' ');
            const std::string request = line.substr(1, space == std::string::npos ? std::string::npos : space - 1);
            const bool font = request == "B" || request == "I" || request == "BI" || request == "BR" ||
                              request == "IR" || request == "RB" || request == "RI" || request == "IB";
            if (!font || space == std::string::npos) continue;
            line = JoinedArguments(line.substr(space + 1), request.size() == 1 ? " " : "");
        }
        for (const char* font : {"\\fB", "\\fI", "\\fR", "\\fP", "\\&"}) ReplaceAll(line, font, "");
        ReplaceAll(line, "\\(aq", "'");
        ReplaceAll(line, "\\(dq", "\"");
        ReplaceAll(line, "\\-", "-");
        ReplaceAll(line, "\\e", "\\");
        text.push_back(line);
    }
    return text;
}

// Every text between backquotes in Markdown.
std::vector<std::string> CodeSpans(const std::string& markdown) {
    std::vector<std::string> spans;
    for (std::size_t open = markdown.find('`'); open != std::string::npos;) {
        const std::size_t close = markdown.find('`', open + 1);
        if (close == std::string::npos) break;
        spans.push_back(markdown.substr(open + 1, close - open - 1));
        open = markdown.find('`', close + 1);
    }
    return spans;
}

std::set<std::string> Expected(const std::string& inputPlaceholder, const std::string& reportPlaceholder) {
    std::set<std::string> lines;
    for (const ErrorFormat& error : ERROR_FORMATS)
        lines.insert(Shown(error, error.names == Names::Input ? inputPlaceholder : reportPlaceholder));
    return lines;
}

bool StartsWith(const std::string& text, const std::string& prefix) {
    return text.compare(0, prefix.size(), prefix) == 0;
}

TEST(DocumentedErrors, ReadmeShowsEveryErrorLineOfTheHeader) {
    std::set<std::string> documented;
    for (const std::string& span : CodeSpans(SourceFile("README.md")))
        if (StartsWith(span, "Error: ")) documented.insert(span);
    EXPECT_EQ(documented, Expected("<input>", "<report>"));
}

TEST(DocumentedErrors, ManPageShowsEveryErrorLineOfTheHeader) {
    std::set<std::string> documented;
    for (const std::string& line : ManPageText(SourceFile("man/TextFileCheck.3")))
        if (StartsWith(line, "Error: ")) documented.insert(line);
    EXPECT_EQ(documented, Expected("inputPath", "outputPath"));
}

// The page names the header's format of each line, in the order it lists the lines.
TEST(DocumentedErrors, ManPageNamesTheHeadersFormats) {
    std::string page;
    for (const std::string& line : ManPageText(SourceFile("man/TextFileCheck.3"))) page += line + "\n";
    std::size_t namedAt = 0;
    std::size_t shownAt = 0;
    for (const ErrorFormat& error : ERROR_FORMATS) {
        namedAt = page.find(error.macro, namedAt);
        EXPECT_NE(namedAt, std::string::npos) << error.macro;
        shownAt = page.find(Shown(error, error.names == Names::Input ? "inputPath" : "outputPath"), shownAt);
        EXPECT_NE(shownAt, std::string::npos) << error.macro << " listed out of order";
        if (namedAt == std::string::npos || shownAt == std::string::npos) return;
    }
}

// In the README's table of errors the result column begins with the
// failure value.
TEST(DocumentedErrors, ReadmeErrorTableGivesTheFailureValue) {
    const std::string failure = std::to_string(TEXTFILECHECK_RESULT_FAILURE);
    int rows = 0;
    for (const std::string& line : Lines(SourceFile("README.md"))) {
        if (!StartsWith(line, "| ") || line.find("`Error: ") == std::string::npos) continue;
        ++rows;
        const std::size_t last = line.rfind(" | ");
        ASSERT_NE(last, std::string::npos) << line;
        const std::string result = line.substr(last + 3);
        EXPECT_TRUE(StartsWith(result, failure) &&
                    (result.size() == failure.size() || result[failure.size()] == ',' || result[failure.size()] == ' '))
            << line;
    }
    EXPECT_EQ(rows, static_cast<int>(std::size(ERROR_FORMATS)));
}

struct ResultValue {
    const char* name;
    int value;
};

const ResultValue RESULT_VALUES[] = {
    {"TEXTFILECHECK_RESULT_SUCCESS", TEXTFILECHECK_RESULT_SUCCESS},
    {"TEXTFILECHECK_RESULT_FAILURE", TEXTFILECHECK_RESULT_FAILURE},
};

// Every "NAME (value)" and "#define NAME value" in text shows the header's
// value; returns how many there are.
int CheckResultValues(const std::string& text, const ResultValue& result, const char* where) {
    int seen = 0;
    for (const std::string& lead : {std::string(result.name) + " (", "#define " + std::string(result.name) + " "}) {
        for (std::size_t at = text.find(lead); at != std::string::npos; at = text.find(lead, at + 1)) {
            ++seen;
            const std::size_t digits = at + lead.size();
            std::size_t end = digits;
            while (end < text.size() && text[end] >= '0' && text[end] <= '9') ++end;
            EXPECT_EQ(text.substr(digits, end - digits), std::to_string(result.value))
                << where << ": " << text.substr(at, end - at + 1);
        }
    }
    return seen;
}

TEST(DocumentedErrors, ResultValuesAreTheHeaders) {
    std::string manPage;
    for (const std::string& line : ManPageText(SourceFile("man/TextFileCheck.3"))) manPage += line + "\n";
    const std::string readme = SourceFile("README.md");
    const std::string header = SourceFile("include/textfilecheck/textfilecheck.h");
    for (const ResultValue& result : RESULT_VALUES) {
        // The header's own comment, besides its #define.
        EXPECT_GE(CheckResultValues(header, result, "textfilecheck.h"), 2) << result.name;
        EXPECT_GE(CheckResultValues(readme, result, "README.md"), 1) << result.name;
        // The synopsis' #define and the return-value section.
        EXPECT_GE(CheckResultValues(manPage, result, "TextFileCheck.3"), 2) << result.name;
    }
}

// Both pages give the header's path limit by its name and this platform's
// value of it: the longest path, and the room with its zero.
TEST(DocumentedErrors, ManPagesGiveThePathLimit) {
    const std::string longest = std::to_string(TEXTFILECHECK_PATH_LIMIT - 1);
    for (const char* name : {"man/TextFileCheck.3", "man/textfilecheck.1"}) {
        std::string page;
        for (const std::string& line : ManPageText(SourceFile(name))) page += line + "\n";
        EXPECT_NE(page.find("TEXTFILECHECK_PATH_LIMIT"), std::string::npos) << name;
        EXPECT_NE(page.find(longest), std::string::npos) << name;
    }
    std::string library;
    for (const std::string& line : ManPageText(SourceFile("man/TextFileCheck.3"))) library += line + "\n";
    EXPECT_NE(library.find(std::to_string(TEXTFILECHECK_PATH_LIMIT)), std::string::npos);
}

// The reading of roff itself, on the lines the page has.
TEST(DocumentedErrors, ManPageTextReadsFontMacrosAndEscapes) {
    const std::vector<std::string> text = ManPageText(
        ".TP\n"
        ".BI \"Error: Cannot open file \\(aq\" inputPath \\(aq\n"
        ".BR TEXTFILECHECK_RESULT_SUCCESS \" (999)\"\n"
        ".B #define TEXTFILECHECK_RESULT_FAILURE 1\n"
        "plain\\-text \\fIword\\fP\n");
    EXPECT_EQ(text,
              (std::vector<std::string>{"Error: Cannot open file 'inputPath'", "TEXTFILECHECK_RESULT_SUCCESS (999)",
                                        "#define TEXTFILECHECK_RESULT_FAILURE 1", "plain-text word"}));
}

}  // namespace
}  // namespace textfilecheck
