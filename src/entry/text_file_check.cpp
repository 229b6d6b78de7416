// The library's one exported function: one complete analysis run.
#include "textfilecheck/textfilecheck.h"

#include <cstdio>

#include "entry/call_block.h"
#include "entry/call_lines.h"
#include "report/report_writer.h"
#include "scan/text_scanner.h"
#include "text_statistics.h"

namespace textfilecheck {

namespace {

constexpr std::int32_t RESULT_SUCCESS = TEXTFILECHECK_RESULT_SUCCESS;
constexpr std::int32_t RESULT_FAILURE = TEXTFILECHECK_RESULT_FAILURE;

// Writes one console line naming a path: formatted into the block, then
// handed over in one piece. A formatted print straight to the unbuffered
// standard error would set up a buffer of BUFSIZ bytes on the stack (glibc
// does), and one piece keeps lines of calls on other threads from mixing
// into it.
void Say(std::FILE* stream, CallBlock& block, const char* format, const ConvertedPath& path) {
    std::fputs(FormatPathLine(block, format, path), stream);
}

std::int32_t Analyse(const ConvertedPath& input, const ConvertedPath& output, CallBlock& block) {
    ResetStatistics(block.stats);

    std::FILE* inputStream = OpenInput(input);
    if (inputStream == nullptr) {
        Say(stderr, block, TEXTFILECHECK_ERROR_OPEN_INPUT, input);
        return RESULT_FAILURE;
    }
    std::FILE* reportStream = IsRefusedReport(output, inputStream) ? nullptr : CreateReport(output);
    if (reportStream == nullptr) {
        Say(stderr, block, TEXTFILECHECK_ERROR_CREATE_REPORT, output);
        std::fclose(inputStream);
        return RESULT_FAILURE;
    }

    Say(stdout, block, ANALYZING_LINE, input);
    std::fputs(PLEASE_WAIT_LINE, stdout);
    std::fflush(stdout);  // a host reading a pipe sees this while a long scan runs

    const bool readFailed = !ScanText(inputStream, block.stats, block.scan) || std::ferror(inputStream) != 0;
    std::fclose(inputStream);
    if (readFailed) {
        // A partial scan is no result: the report file stays as opened, empty.
        std::fclose(reportStream);
        Say(stderr, block, TEXTFILECHECK_ERROR_READ_INPUT, input);
        return RESULT_FAILURE;
    }

    WriteReport(reportStream, input.narrow, block.stats, block.listing);
    const bool writeFailed = std::ferror(reportStream) != 0;
    const bool closeFailed = std::fclose(reportStream) != 0;
    if (writeFailed || closeFailed) {
        Say(stderr, block, TEXTFILECHECK_ERROR_WRITE_REPORT, output);
        return RESULT_FAILURE;
    }

    std::fputs(COMPLETE_LINE, stdout);
    Say(stdout, block, SAVED_LINE, output);
    std::fflush(stdout);
    return RESULT_SUCCESS;
}

std::int32_t Run(const char16_t* inputPath, const char16_t* outputPath) {
    // Taken before any file is opened: without it nothing is touched. The
    // converted paths live in it too.
    CallBlock* block = NewCallBlock();
    if (block == nullptr) {
        char line[NO_BLOCK_LINE_SIZE];
        FormatWithoutBlock(line, TEXTFILECHECK_ERROR_NO_MEMORY, inputPath);
        std::fputs(line, stderr);
        return RESULT_FAILURE;
    }
    ConvertPath(inputPath, block->input);
    ConvertPath(outputPath, block->report);
    const std::int32_t result = Analyse(block->input, block->report, *block);
    DeleteCallBlock(block);
    return result;
}

}  // namespace

}  // namespace textfilecheck

extern "C" TEXTFILECHECK_API int32_t TextFileCheck(const char16_t* inputPath, const char16_t* outputPath) {
    return textfilecheck::Run(inputPath, outputPath);
}
