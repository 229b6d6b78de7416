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
        if (std::char_traits<char>::length(line.format) >= MESSAGE_TEXT_SIZE) return false;
    }
    return std::char_traits<char>::length(ANALYZING_LINE) < MESSAGE_TEXT_SIZE &&
           std::char_traits<char>::length(SAVED_LINE) < MESSAGE_TEXT_SIZE;
}
static_assert(LinesFitTheirRoom(), "a console line is longer than the room for the text around its path");

}  // namespace

void ConvertPath(const char16_t* wide, ConvertedPath& path) {
    path.wide = wide;
    path.problem = 0;
    if (ConvertPathToNarrow(wide, path.narrow, PATH_BUFFER_SIZE) >= PATH_BUFFER_SIZE) path.problem = ENAMETOOLONG;
    else if (!PathConvertsExactly(wide)) path.problem = EILSEQ;
    path.fits = path.problem == 0;
}

CallBlock* NewCallBlock() {
    void* memory = AllocateCallMemory(sizeof(CallBlock), alignof(CallBlock));
    return memory == nullptr ? nullptr : new (memory) CallBlock;
}

void DeleteCallBlock(CallBlock* block) {
    block->~CallBlock();
    ReleaseCallMemory(block, sizeof(CallBlock), alignof(CallBlock));
}

const char* FormatPathLine(CallBlock& block, const char* format, const ConvertedPath& path) {
    const char* shown = path.narrow;
    if (!path.fits) {
        ConvertPathToNarrow(path.wide, block.shownPath, sizeof block.shownPath);
        shown = block.shownPath;
    }
    std::snprintf(block.line, sizeof block.line, format, shown);
    return block.line;
}

void FormatWithoutBlock(char* line, const char* format, const ConvertedPath& path) {
    std::snprintf(line, NO_BLOCK_LINE_SIZE, format, path.narrow);
}

std::FILE* OpenInput(const ConvertedPath& path) {
    if (!path.fits) {
        errno = path.problem;
        return nullptr;
    }
    std::FILE* input = std::fopen(path.narrow, "r");
    if (input != nullptr && IsDirectoryStream(input)) {
        std::fclose(input);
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
    if (IsSameFile(input, path.narrow)) {
        errno = 0;
        return true;
    }
    return false;
}

}  // namespace textfilecheck
