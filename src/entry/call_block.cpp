/*
 * Turns the caller's UTF-16 paths into names that can be opened, and guards the opening of the
 * input and the report. ConvertPath comes first and records any problem in the path; OpenInput and
 * IsRefusedReport later pass it on through errno. IsRefusedReport needs the open input stream, and
 * CreateReport follows only once it has returned false.
 */
#include "entry/call_block.h"

#include <cerrno>
#include <new>
#include <string>

#include "entry/call_lines.h"
#include "entry/call_memory.h"
#include "platform/file_identity.h"
#include "platform/path_conversion.h"

namespace textfilecheck {

namespace {

// Every text that is formatted around a path fits the room for it.
constexpr bool LinesFitTheirRoom() {
    for (const ErrorLine& line : ERROR_LINES) {
        // The length leaves out the zero byte, so with 64 bytes of room a format of 63 characters
        // passes and one of 64 stops the build.
        if (std::char_traits<char>::length(line.format) >= MESSAGE_TEXT_SIZE) return false;
    }
    return std::char_traits<char>::length(ANALYZING_LINE) < MESSAGE_TEXT_SIZE &&
           std::char_traits<char>::length(SAVED_LINE) < MESSAGE_TEXT_SIZE;
}
static_assert(LinesFitTheirRoom(), "a console line is longer than the room for the text around its path");

}  // namespace

// The checks run in order and the first that fails sets problem, so openable is prepared only for
// a path that is within the limit and converts exactly.
void ConvertPath(const char16_t* wide, ConvertedPath& path) {
    path.wide = wide;
    path.problem = 0;
    const std::size_t length = ConvertPathToNarrow(wide, path.narrow, NARROW_PATH_SIZE);
    if (!PathIsWithinLimit(wide, length)) path.problem = ENAMETOOLONG;
    else if (!PathConvertsExactly(wide)) path.problem = EILSEQ;
    else if (!PrepareOpenablePath(wide, path.narrow, path.openable)) path.problem = errno;
    path.fits = path.problem == 0;
}

CallBlock* NewCallBlock() {
    void* memory = AllocateCallMemory(sizeof(CallBlock), alignof(CallBlock));
    return memory == nullptr ? nullptr : new (memory) CallBlock;
}

// block must not be null, since its destructor runs before the memory is released.
void DeleteCallBlock(CallBlock* block) {
    block->~CallBlock();
    ReleaseCallMemory(block, sizeof(CallBlock), alignof(CallBlock));
}

const char* FormatPathLine(CallBlock& block, const char* format, const ConvertedPath& path) {
    std::snprintf(block.line, sizeof block.line, format, path.narrow);
    return block.line;
}

void FormatWithoutBlock(char* line, const char* format, const char16_t* path) {
    char shown[NO_BLOCK_PATH_SIZE];
    ConvertPathToNarrow(path, shown, sizeof shown);
    std::snprintf(line, NO_BLOCK_LINE_SIZE, format, shown);
}

std::FILE* OpenInput(const ConvertedPath& path) {
    if (!path.fits) {
        errno = path.problem;
        return nullptr;
    }
    std::FILE* input = OpenPath(path.openable, "r");
    if (input != nullptr && IsDirectoryStream(input)) {
        std::fclose(input);
        // Set after fclose, which may itself change errno.
        errno = EISDIR;
        return nullptr;
    }
    return input;
}

bool IsRefusedReport(const ConvertedPath& path, std::FILE* input) {
    if (!path.fits) {
        errno = path.problem;
        return true;
    }
    if (IsSameFile(input, path.openable)) {
        errno = 0;
        return true;
    }
    return false;
}

std::FILE* CreateReport(const ConvertedPath& path) { return OpenPath(path.openable, "w"); }

}  // namespace textfilecheck
