// The library's one exported function: one complete analysis run.
#include "textfilecheck/textfilecheck.h"

#include <cstddef>
#include <cstdio>

#include "entry/text_statistics.h"
#include "platform/file_identity.h"
#include "platform/path_conversion.h"
#include "report/report_writer.h"
#include "scan/text_scanner.h"

namespace textfilecheck {

namespace {

constexpr std::int32_t RESULT_SUCCESS = TEXTFILECHECK_RESULT_SUCCESS;
constexpr std::int32_t RESULT_FAILURE = TEXTFILECHECK_RESULT_FAILURE;
constexpr std::size_t PATH_BUFFER_SIZE = 200;  // a path of at most 199 bytes and its zero byte
// Room to show a refused, over-long path in its error message: whole up to
// the longest path Linux can open at all (4096 bytes).
constexpr std::size_t MESSAGE_PATH_SIZE = 4097;

// A path converted into its fixed buffer, and whether it fit there whole and
// converted exactly (a character shown as '?' would name another file).
struct ConvertedPath {
    const char16_t* wide;
    char narrow[PATH_BUFFER_SIZE];
    bool fits;
};

void ConvertPath(const char16_t* wide, ConvertedPath& path) {
    path.wide = wide;
    path.fits =
        ConvertPathToNarrow(wide, path.narrow, PATH_BUFFER_SIZE) < PATH_BUFFER_SIZE && PathConvertsExactly(wide);
}

// Writes one error line naming a path. A path refused as too long is shown
// from its own larger conversion, never cut to the 199 bytes that failed.
void ReportError(const char* format, const ConvertedPath& path) {
    if (path.fits) {
        std::fprintf(stderr, format, path.narrow);
        return;
    }
    char shown[MESSAGE_PATH_SIZE];
    ConvertPathToNarrow(path.wide, shown, sizeof shown);
    std::fprintf(stderr, format, shown);
}

constexpr const char* OPEN_INPUT_ERROR = "Error: Cannot open file '%s'\n";
constexpr const char* CREATE_OUTPUT_ERROR = "Error: Cannot create output file '%s'\n";
constexpr const char* READ_INPUT_ERROR = "Error: Cannot read file '%s'\n";
constexpr const char* WRITE_OUTPUT_ERROR = "Error: Cannot write output file '%s'\n";

// Opens the input for reading in text mode; a directory is refused like a
// file that cannot be opened, since it would read as an empty text.
std::FILE* OpenInput(const ConvertedPath& path) {
    if (!path.fits) return nullptr;
    std::FILE* input = std::fopen(path.narrow, "r");
    if (input != nullptr && IsDirectoryStream(input)) {
        std::fclose(input);
        return nullptr;
    }
    return input;
}

// Creates or empties the report file. Refuses the input file itself, which
// "w" would empty before a byte of it is read.
std::FILE* OpenReport(const ConvertedPath& path, std::FILE* input) {
    if (!path.fits || IsSameFile(input, path.narrow)) return nullptr;
    return std::fopen(path.narrow, "w");
}

std::int32_t Run(const char16_t* inputPath, const char16_t* outputPath) {
    ConvertedPath input;
    ConvertedPath output;
    ConvertPath(inputPath, input);
    ConvertPath(outputPath, output);

    TextStatistics stats;
    ResetStatistics(stats);

    std::FILE* inputStream = OpenInput(input);
    if (inputStream == nullptr) {
        ReportError(OPEN_INPUT_ERROR, input);
        return RESULT_FAILURE;
    }
    std::FILE* reportStream = OpenReport(output, inputStream);
    if (reportStream == nullptr) {
        ReportError(CREATE_OUTPUT_ERROR, output);
        std::fclose(inputStream);
        return RESULT_FAILURE;
    }

    std::printf("Analyzing file: %s\n", input.narrow);
    std::printf("Please wait...\n\n");
    std::fflush(stdout);  // a host reading a pipe sees this while a long scan runs

    ScanText(inputStream, stats);
    const bool readFailed = std::ferror(inputStream) != 0;
    std::fclose(inputStream);
    if (readFailed) {
        // A partial scan is no result: the report file stays as opened, empty.
        std::fclose(reportStream);
        ReportError(READ_INPUT_ERROR, input);
        return RESULT_FAILURE;
    }

    WriteReport(reportStream, input.narrow, stats);
    const bool writeFailed = std::ferror(reportStream) != 0;
    const bool closeFailed = std::fclose(reportStream) != 0;
    if (writeFailed || closeFailed) {
        ReportError(WRITE_OUTPUT_ERROR, output);
        return RESULT_FAILURE;
    }

    std::printf("Analysis complete!\n");
    std::printf("Report saved to: %s\n", output.narrow);
    std::fflush(stdout);
    return RESULT_SUCCESS;
}

}  // namespace

}  // namespace textfilecheck

extern "C" TEXTFILECHECK_API int32_t TextFileCheck(const char16_t* inputPath, const char16_t* outputPath) {
    return textfilecheck::Run(inputPath, outputPath);
}
