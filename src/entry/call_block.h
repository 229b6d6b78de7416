// What every way of running an analysis shares: the converted paths, the
// call's one heap block, the opening of the input and the check of the
// report's path, and the formatting of a line that names a path.
#ifndef TEXTFILECHECK_ENTRY_CALL_BLOCK_H
#define TEXTFILECHECK_ENTRY_CALL_BLOCK_H

#include <cstddef>
#include <cstdio>

#include "report/frequency_listings.h"
#include "scan/text_scanner.h"
#include "text_statistics.h"

namespace textfilecheck {

constexpr std::size_t PATH_BUFFER_SIZE = 200;  // a path of at most 199 bytes and its zero byte
// Room to show a refused, over-long path in its error message: whole up to
// the longest path Linux can open at all (4096 bytes).
constexpr std::size_t MESSAGE_PATH_SIZE = 4097;
// The longest console text around a path, with its zero byte.
constexpr std::size_t MESSAGE_TEXT_SIZE = 64;

// A path converted into its fixed buffer, and whether it fit there whole and
// converted exactly (a character shown as '?' would name another file).
// problem is the errno of a path that does not: ENAMETOOLONG or EILSEQ.
struct ConvertedPath {
    const char16_t* wide;
    char narrow[PATH_BUFFER_SIZE];
    bool fits;
    int problem;
};

void ConvertPath(const char16_t* wide, ConvertedPath& path);

// Everything large that one call needs, in one heap block: a host's thread
// may have as little as 64 KiB of stack, and the record alone is 33 KiB.
struct CallBlock {
    TextStatistics stats;
    ScanWorkspace scan;
    ListingWorkspace listing;
    char shownPath[MESSAGE_PATH_SIZE];                 // a refused over-long path, converted whole
    char line[MESSAGE_PATH_SIZE + MESSAGE_TEXT_SIZE];  // one console line
};

// A new block, or null when there is no memory. Default-initialised: the
// buffers are not cleared here, ResetStatistics and ScanText set up what
// they use.
CallBlock* NewCallBlock();
void DeleteCallBlock(CallBlock* block);

// Formats one line that names a path into block.line and returns it. A path
// refused as too long is shown from its own larger conversion, never cut to
// the bytes that failed.
const char* FormatPathLine(CallBlock& block, const char* format, const ConvertedPath& path);

// The line for the one error that has no block to write in, into line (of
// NO_BLOCK_LINE_SIZE bytes): the path as far as it fits its buffer is all
// it can show.
constexpr std::size_t NO_BLOCK_LINE_SIZE = PATH_BUFFER_SIZE + MESSAGE_TEXT_SIZE;
void FormatWithoutBlock(char* line, const char* format, const ConvertedPath& path);

// Opens the input for reading in text mode; a directory is refused like a
// file that cannot be opened, since it would read as an empty text. On
// failure returns null with errno saying why (EISDIR for a directory, the
// path's problem for one that does not fit or convert).
std::FILE* OpenInput(const ConvertedPath& path);

// True when the report may not be created at path: it does not fit or
// convert (errno is then set to the path's problem), or it names the input
// file itself, which "w" would empty before a byte of it is read (errno 0).
bool IsRefusedReport(const ConvertedPath& path, std::FILE* input);

}  // namespace textfilecheck

#endif
