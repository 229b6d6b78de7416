// Conversion of the caller's UTF-16 paths into the narrow encoding that the
// platform's file functions take.
#ifndef TEXTFILECHECK_PLATFORM_PATH_CONVERSION_H
#define TEXTFILECHECK_PLATFORM_PATH_CONVERSION_H

#include <cstddef>

#include "textfilecheck/textfilecheck.h"

namespace textfilecheck {

// The room for one converted path, its zero byte included: a path within
// TEXTFILECHECK_PATH_LIMIT converts into it whole.
#ifdef _WIN32
// The ANSI code page takes at most 3 bytes for one UTF-16 unit: UTF-8, where
// the system is set up that way, for a character of the first plane (a
// surrogate pair takes 4 bytes for 2 units); a double-byte code page 2.
constexpr std::size_t NARROW_BYTES_PER_UNIT = 3;
constexpr std::size_t NARROW_PATH_SIZE = (TEXTFILECHECK_PATH_LIMIT - 1) * NARROW_BYTES_PER_UNIT + 1;
#else
constexpr std::size_t NARROW_PATH_SIZE = TEXTFILECHECK_PATH_LIMIT;
#endif

// True when the path (null counts as empty), whose conversion is
// narrowLength bytes long without its zero byte, is shorter than
// TEXTFILECHECK_PATH_LIMIT: on Windows counted in its UTF-16 units, elsewhere
// in those bytes.
bool PathIsWithinLimit(const char16_t* path, std::size_t narrowLength);

// Converts the zero-terminated UTF-16 path (null counts as empty) and writes
// as much of it as fits into buffer, never splitting a character, always
// zero-terminated; capacity must be at least 1. Returns the length in bytes
// of the whole conversion without its zero byte, so a result of capacity or
// more means the path did not fit.
//
// On Linux the narrow form is UTF-8: surrogate pairs are decoded, a lone
// surrogate U+DC80..U+DCFF becomes the single byte 0x80..0xFF (the form in
// which a host passes file-name bytes that are not UTF-8), and any other lone
// surrogate becomes '?'. On Windows it is the ANSI code page, without the
// system's look-alike ("best fit") replacements: a character the code page
// lacks becomes its default character, '?' in the usual code pages.
//
// A '?' written for a character that did not convert is only fit to be
// shown: as a file name it would name another file. PathConvertsExactly
// tells whether the conversion is the path itself.
std::size_t ConvertPathToNarrow(const char16_t* path, char* buffer, std::size_t capacity);

// True when every character of the path (null counts as empty) has an exact
// narrow form, so that its conversion names the file the caller meant. On
// Linux false only for a lone surrogate outside U+DC80..U+DCFF. On Windows
// false for a character that the ANSI code page lacks or whose narrow form
// does not convert back to it (a lone surrogate among them).
bool PathConvertsExactly(const char16_t* path);

}  // namespace textfilecheck

#endif
