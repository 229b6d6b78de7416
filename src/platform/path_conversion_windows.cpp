#include "platform/path_conversion.h"

#include <windows.h>

namespace textfilecheck {

namespace {

const wchar_t* Wide(const char16_t* path) { return reinterpret_cast<const wchar_t*>(path); }

bool IsSurrogatePair(const char16_t* at) {
    return at[0] >= 0xD800 && at[0] <= 0xDBFF && at[1] >= 0xDC00 && at[1] <= 0xDFFF;
}

// The ANSI code page is UTF-8 on systems set up that way; there the system
// takes neither WC_NO_BEST_FIT_CHARS nor a used-default-character flag.
bool AnsiCodePageIsUtf8() { return GetACP() == CP_UTF8; }

// Without best fit, a character the code page lacks becomes the default
// character instead of a look-alike such as '/' for the fullwidth solidus.
DWORD ShowingFlags() { return AnsiCodePageIsUtf8() ? 0 : WC_NO_BEST_FIT_CHARS; }

// The conversion of a path that does not fit: character by character, so
// that the prefix kept never ends in half a double-byte character.
void ConvertPrefix(const char16_t* path, char* buffer, std::size_t capacity) {
    const DWORD flags = ShowingFlags();
    std::size_t written = 0;
    for (std::size_t index = 0; path[index] != 0;) {
        const int units = IsSurrogatePair(path + index) ? 2 : 1;
        char encoded[8];
        const int size =
            WideCharToMultiByte(CP_ACP, flags, Wide(path + index), units, encoded, sizeof encoded, nullptr, nullptr);
        if (size <= 0 || written + static_cast<std::size_t>(size) >= capacity) break;
        for (int i = 0; i < size; ++i) buffer[written + static_cast<std::size_t>(i)] = encoded[i];
        written += static_cast<std::size_t>(size);
        index += static_cast<std::size_t>(units);
    }
    buffer[written] = '\0';
}

// One character (one unit, or a surrogate pair) converts exactly when the
// code page has it, no default character stood in for it, and its bytes
// convert back to the same units. The code pages are stateless, so a path
// whose characters all pass converts back whole.
bool CharacterConvertsExactly(const char16_t* units, int count) {
    char encoded[8];
    BOOL usedDefault = FALSE;
    const int size = WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, Wide(units), count, encoded, sizeof encoded,
                                         nullptr, &usedDefault);
    if (size <= 0 || usedDefault) return false;
    wchar_t back[4];
    const int length = MultiByteToWideChar(CP_ACP, MB_ERR_INVALID_CHARS, encoded, size, back, 4);
    if (length != count) return false;
    for (int i = 0; i < count; ++i)
        if (back[i] != static_cast<wchar_t>(units[i])) return false;
    return true;
}

}  // namespace

// The ANSI code page, as the system's own conversion gives it without best
// fit: a character the code page lacks becomes its default character.
std::size_t ConvertPathToNarrow(const char16_t* path, char* buffer, std::size_t capacity) {
    buffer[0] = '\0';
    if (path == nullptr || path[0] == 0) return 0;
    const DWORD flags = ShowingFlags();
    const int needed = WideCharToMultiByte(CP_ACP, flags, Wide(path), -1, nullptr, 0, nullptr, nullptr);
    if (needed <= 0) return 0;
    const auto length = static_cast<std::size_t>(needed) - 1;  // without the zero byte
    if (length < capacity) {
        WideCharToMultiByte(CP_ACP, flags, Wide(path), -1, buffer, static_cast<int>(capacity), nullptr, nullptr);
    } else {
        ConvertPrefix(path, buffer, capacity);
    }
    return length;
}

bool PathConvertsExactly(const char16_t* path) {
    if (path == nullptr || path[0] == 0) return true;
    if (AnsiCodePageIsUtf8()) {
        // UTF-8 holds every character; only a lone surrogate fails, and this
        // flag makes the system say so instead of writing U+FFFD.
        return WideCharToMultiByte(CP_ACP, WC_ERR_INVALID_CHARS, Wide(path), -1, nullptr, 0, nullptr, nullptr) > 0;
    }
    for (std::size_t index = 0; path[index] != 0;) {
        const int units = IsSurrogatePair(path + index) ? 2 : 1;
        if (!CharacterConvertsExactly(path + index, units)) return false;
        index += static_cast<std::size_t>(units);
    }
    return true;
}

bool PathIsWithinLimit(const char16_t* path, std::size_t /*narrowLength*/) {
    if (path == nullptr) return true;
    std::size_t units = 0;
    while (path[units] != 0 && units < TEXTFILECHECK_PATH_LIMIT) ++units;
    return units < TEXTFILECHECK_PATH_LIMIT;
}

}  // namespace textfilecheck
