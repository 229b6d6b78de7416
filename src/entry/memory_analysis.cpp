#include "entry/memory_analysis.h"

#include <cerrno>
#include <cstdio>
#include <memory>

#include "entry/call_block.h"
#include "platform/memory_stream.h"
#include "report/report_writer.h"
#include "scan/text_scanner.h"
#include "text_statistics.h"

namespace textfilecheck {

namespace {

// Releases a memory stream's text however the call ends.
class HeldText {
public:
    explicit HeldText(MemoryStream& memory) : memory_(memory) {}
    ~HeldText() { ReleaseMemoryText(memory_); }
    HeldText(const HeldText&) = delete;
    HeldText& operator=(const HeldText&) = delete;

private:
    MemoryStream& memory_;
};

// The failure that ends the call, with the errno that says why.
CallError Fail(MemoryAnalysis& outcome, CallError error, int systemError) {
    outcome.error = error;
    outcome.systemError = systemError;
    return error;
}

// Runs the call up to the report's text in memory. On a failure returns it
// with nothing left open; on success memory holds the text.
CallError Analyse(const ConvertedPath& input, const ConvertedPath* report, CallBlock& block, MemoryStream& memory,
                  MemoryAnalysis& outcome) {
    ResetStatistics(block.stats);

    std::FILE* inputStream = OpenInput(input);
    if (inputStream == nullptr) return Fail(outcome, CallError::OPEN_INPUT, errno);
    if (report != nullptr && IsRefusedReport(*report, inputStream)) {
        const int refusal = errno;
        std::fclose(inputStream);
        return Fail(outcome, CallError::CREATE_REPORT, refusal);
    }
    if (!OpenMemoryStream(memory)) {
        std::fclose(inputStream);
        return Fail(outcome, CallError::NO_MEMORY, ENOMEM);
    }

    errno = 0;
    const bool readFailed = !ScanText(inputStream, block.stats, block.scan) || std::ferror(inputStream) != 0;
    const int readError = errno;
    std::fclose(inputStream);
    if (readFailed) {
        CloseMemoryStream(memory);
        return Fail(outcome, CallError::READ_INPUT, readError);
    }

    WriteReport(memory.stream, input.narrow, block.stats, block.listing);
    if (!CloseMemoryStream(memory)) return Fail(outcome, CallError::NO_MEMORY, ENOMEM);
    return CallError::NONE;
}

}  // namespace

MemoryAnalysis AnalyseInMemory(const char16_t* inputPath, const char16_t* reportPath) {
    MemoryAnalysis outcome;
    const std::unique_ptr<CallBlock, void (*)(CallBlock*)> block(NewCallBlock(), DeleteCallBlock);
    if (block == nullptr) {
        char line[NO_BLOCK_LINE_SIZE];
        FormatWithoutBlock(line, TEXTFILECHECK_ERROR_NO_MEMORY, inputPath);
        outcome.error = CallError::NO_MEMORY;
        outcome.systemError = ENOMEM;
        outcome.errorLine = line;
        return outcome;
    }

    const ConvertedPath& input = block->input;
    const ConvertedPath& report = block->report;
    ConvertPath(inputPath, block->input);
    if (reportPath != nullptr) ConvertPath(reportPath, block->report);

    MemoryStream memory;
    const HeldText heldText(memory);
    const CallError error = Analyse(input, reportPath != nullptr ? &report : nullptr, *block, memory, outcome);
    if (error == CallError::NONE) {
        outcome.result = TEXTFILECHECK_RESULT_SUCCESS;
    } else {
        const ErrorLine& line = FindErrorLine(error);
        // The input's name where the line names the input, and where a
        // refused report was never named.
        outcome.errorLine = FormatPathLine(*block, line.format, line.namesReport && reportPath ? report : input);
    }
    if (memory.data != nullptr) outcome.report.assign(memory.data, memory.size);
    return outcome;
}

}  // namespace textfilecheck
