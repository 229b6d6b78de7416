// Opening a converted path: the form of its name that the platform's file
// functions take, and the opening itself.
#ifndef TEXTFILECHECK_PLATFORM_PATH_OPEN_H
#define TEXTFILECHECK_PLATFORM_PATH_OPEN_H

#include <cstddef>
#include <cstdio>

#include "textfilecheck/textfilecheck.h"

namespace textfilecheck {

#ifdef _WIN32
// "\\?\UNC\" (8 units), then the absolute path with its zero.
constexpr std::size_t LONG_FORM_SIZE = 8 + TEXTFILECHECK_PATH_LIMIT;
#endif

// A path ready to be opened. On Linux the exact narrow conversion is the
// name. On Windows that conversion names the file only while the absolute
// path is shorter than MAX_PATH; a longer one is opened by its UTF-16 form
// "\\?\C:\..." (or "\\?\UNC\server\..."), which the system takes up to
// 32767 units long. Large on Windows: it belongs in the call's heap block.
struct OpenablePath {
    const char* narrow;  // the exact conversion, zero-terminated
#ifdef _WIN32
    bool byLongForm;  // open units + longFormStart rather than narrow
    std::size_t longFormStart;
    wchar_t units[LONG_FORM_SIZE];
#endif
};

// Sets up path for the file that wide names, whose exact conversion is
// narrow (which must outlive path). Returns false, with errno ENAMETOOLONG,
// when the platform cannot name the file at all: on Windows when the
// absolute form of a relative path passes the system's limit.
bool PrepareOpenablePath(const char16_t* wide, const char* narrow, OpenablePath& path);

// std::fopen of the path in mode ("r" or "w").
std::FILE* OpenPath(const OpenablePath& path, const char* mode);

}  // namespace textfilecheck

#endif
