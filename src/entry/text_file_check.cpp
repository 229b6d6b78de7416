// The library's one exported function: one complete analysis run.
#include "textfilecheck/textfilecheck.h"

#include <cstddef>
#include <cstdio>
#include <new>

#include "entry/call_memory.h"
#include "platform/file_identity.h"
#include "platform/path_conversion.h"
#include "report/report_writer.h"
#include "scan/text_scanner.h"
#include "text_statistics.h"

namespace textfilecheck {

namespace {

constexpr std::int32_t RESULT_SUCCESS = TEXTFILECHECK_RESULT_SUCCESS;
constexpr std::int32_t RESULT_FAILURE = TEXTFILECHECK_RESULT_FAILURE;
constexpr std::size_t PATH_BUFFER_SIZE = 200;  // a path of at most 199 bytes and its zero byte
// Room to show a refused, over-long path in its error message: whole up to
// the longest path Linux can open at all (4096 bytes).
constexpr std::size_t MESSAGE_PATH_SIZE = 4097;
// The longest console text around a path, with its zero byte.
constexpr std::size_t MESSAGE_TEXT_SIZE = 64;
// Each of the header's error formats fits the room for the text around a path.
static_assert(sizeof TEXTFILECHECK_ERROR_OPEN_INPUT <= MESSAGE_TEXT_SIZE, "open-input message too long");
static_assert(sizeof TEXTFILECHECK_ERROR_CREATE_REPORT <= MESSAGE_TEXT_SIZE, "create-report message too long");
static_assert(sizeof TEXTFILECHECK_ERROR_READ_INPUT <= MESSAGE_TEXT_SIZE, "read-input message too long");
static_assert(sizeof TEXTFILECHECK_ERROR_WRITE_REPORT <= MESSAGE_TEXT_SIZE, "write-report message too long");
static_assert(sizeof TEXTFILECHECK_ERROR_NO_MEMORY <= MESSAGE_TEXT_SIZE, "no-memory message too long");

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

// Everything large that one call needs, in one heap block: a host's thread
// may have as little as 64 KiB of stack, and the record alone is 33 KiB.
struct CallBlock {
    TextStatistics stats;
    ScanWorkspace scan;
    ListingWorkspace listing;
    char shownPath[MESSAGE_PATH_SIZE];                 // a refused over-long path, converted whole
    char line[MESSAGE_PATH_SIZE + MESSAGE_TEXT_SIZE];  // one console line
};

// Writes one console line naming a path: formatted into the block, then
// handed over in one piece. A formatted print straight to the unbuffered
// standard error would set up a buffer of BUFSIZ bytes on the stack (glibc
// does), and one piece keeps lines of calls on other threads from mixing
// into it. A path refused as too long is shown from its own larger
// conversion, never cut to the 199 bytes that failed.
void Say(std::FILE* stream, CallBlock& block, const char* format, const ConvertedPath& path) {
    const char* shown = path.narrow;
    if (!path.fits) {
        ConvertPathToNarrow(path.wide, block.shownPath, sizeof block.shownPath);
        shown = block.shownPath;
    }
    std::snprintf(block.line, sizeof block.line, format, shown);
    std::fputs(block.line, stream);
}

// The one error that has no block to write in: the path as far as it fits
// its buffer is all the line can show.
void SayWithoutBlock(const char* format, const ConvertedPath& path) {
    char line[PATH_BUFFER_SIZE + MESSAGE_TEXT_SIZE];
    std::snprintf(line, sizeof line, format, path.narrow);
    std::fputs(line, stderr);
}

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

std::int32_t Analyse(const ConvertedPath& input, const ConvertedPath& output, CallBlock& block) {
    ResetStatistics(block.stats);

    std::FILE* inputStream = OpenInput(input);
    if (inputStream == nullptr) {
        Say(stderr, block, TEXTFILECHECK_ERROR_OPEN_INPUT, input);
        return RESULT_FAILURE;
    }
    std::FILE* reportStream = OpenReport(output, inputStream);
    if (reportStream == nullptr) {
        Say(stderr, block, TEXTFILECHECK_ERROR_CREATE_REPORT, output);
        std::fclose(inputStream);
        return RESULT_FAILURE;
    }

    Say(stdout, block, "Analyzing file: %s\n", input);
    std::fputs("Please wait...\n\n", stdout);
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

    std::fputs("Analysis complete!\n", stdout);
    Say(stdout, block, "Report saved to: %s\n", output);
    std::fflush(stdout);
    return RESULT_SUCCESS;
}

std::int32_t Run(const char16_t* inputPath, const char16_t* outputPath) {
    ConvertedPath input;
    ConvertedPath output;
    ConvertPath(inputPath, input);
    ConvertPath(outputPath, output);

    // Taken before any file is opened: without it nothing is touched.
    void* memory = AllocateCallMemory(sizeof(CallBlock), alignof(CallBlock));
    if (memory == nullptr) {
        SayWithoutBlock(TEXTFILECHECK_ERROR_NO_MEMORY, input);
        return RESULT_FAILURE;
    }
    // Default-initialised: the buffers are not cleared here, ResetStatistics
    // and ScanText set up what they use.
    CallBlock* block = new (memory) CallBlock;
    const std::int32_t result = Analyse(input, output, *block);
    block->~CallBlock();
    ReleaseCallMemory(memory, sizeof(CallBlock), alignof(CallBlock));
    return result;
}

}  // namespace

}  // namespace textfilecheck

extern "C" TEXTFILECHECK_API int32_t TextFileCheck(const char16_t* inputPath, const char16_t* outputPath) {
    return textfilecheck::Run(inputPath, outputPath);
}
