// What every way of running an analysis shares: the converted paths, the
// call's one heap block, the opening of the input and the check of the
// report's path, and the formatting of a line that names a path.
#ifndef TEXTFILECHECK_ENTRY_CALL_BLOCK_H
#define TEXTFILECHECK_ENTRY_CALL_BLOCK_H

#include <cstddef>
#include <cstdio>

#include "platform/path_conversion.h"
#include "platform/path_open.h"
#include "report/frequency_listings.h"
#include "scan/text_scanner.h"
#include "text_statistics.h"

namespace textfilecheck {

// The longest console text around a path, with its zero byte.
constexpr std::size_t MESSAGE_TEXT_SIZE = 64;

// A path converted into its buffer, which holds any path within the
// platform's limit (TEXTFILECHECK_PATH_LIMIT) and as much of a longer one,
// and whether it is within the limit and converted exactly (a character
// shown as '?' would name another file). problem is the errno of a path
// that is not: ENAMETOOLONG or EILSEQ. openable is the name the file
// functions take.
struct ConvertedPath {
    const char16_t* wide;
    char narrow[NARROW_PATH_SIZE];
    OpenablePath openable;
    bool fits;
    int problem;
};

void ConvertPath(const char16_t* wide, ConvertedPath& path);

// Everything large that one call needs, in one heap block: a host's thread
// may have as little as 64 KiB of stack, the record alone is 33 KiB, and a
// converted path up to 4 KiB (96 KiB on Windows).
struct CallBlock {
    ConvertedPath input;
    ConvertedPath report;
    TextStatistics stats;
    ScanWorkspace scan;
    ListingWorkspace listing;
    char line[NARROW_PATH_SIZE + MESSAGE_TEXT_SIZE];  // one console line
};

// A new block, or null when there is no memory. Default-initialised: the
// buffers are not cleared here, ResetStatistics and ScanText set up what
// they use.
CallBlock* NewCallBlock();
void DeleteCallBlock(CallBlock* block);

// Formats one line that names a path into block.line and returns it: the
// path whole, or a path past the limit as far as its buffer holds it.
const char* FormatPathLine(CallBlock& block, const char* format, const ConvertedPath& path);

// The line for the one error that has no block to write in, into line (of
// NO_BLOCK_LINE_SIZE bytes): the path converted on the stack, as far as
// NO_BLOCK_PATH_SIZE holds it, is all it can show.
constexpr std::size_t NO_BLOCK_PATH_SIZE = 256;
constexpr std::size_t NO_BLOCK_LINE_SIZE = NO_BLOCK_PATH_SIZE + MESSAGE_TEXT_SIZE;
void FormatWithoutBlock(char* line, const char* format, const char16_t* path);

// Opens the input for reading in text mode; a directory is refused like a
// file that cannot be opened, since it would read as an empty text. On
// failure returns null with errno saying why (EISDIR for a directory, the
// path's problem for one that does not fit or convert).
std::FILE* OpenInput(const ConvertedPath& path);

// True when the report may not be created at path: it does not fit or
// convert (errno is then set to the path's problem), or it names the input
// file itself, which "w" would empty before a byte of it is read (errno 0).
bool IsRefusedReport(const ConvertedPath& path, std::FILE* input);

// Creates or empties the report file at a path IsRefusedReport let pass.
std::FILE* CreateReport(const ConvertedPath& path);

}  // namespace textfilecheck

#endif
