#include "platform/path_conversion.h"

#include <windows.h>

namespace textfilecheck {

namespace {

const wchar_t* Wide(const char16_t* path) { return reinterpret_cast<const wchar_t*>(path); }

// The conversion of a path that does not fit: character by character, so
// that the prefix kept never ends in half a double-byte character.
void ConvertPrefix(const char16_t* path, char* buffer, std::size_t capacity) {
    std::size_t written = 0;
    for (std::size_t index = 0; path[index] != 0;) {
        const bool pair =
            path[index] >= 0xD800 && path[index] <= 0xDBFF && path[index + 1] >= 0xDC00 && path[index + 1] <= 0xDFFF;
        const int units = pair ? 2 : 1;
        char encoded[8];
        const int size =
            WideCharToMultiByte(CP_ACP, 0, Wide(path + index), units, encoded, sizeof encoded, nullptr, nullptr);
        if (size <= 0 || written + static_cast<std::size_t>(size) >= capacity) break;
        for (int i = 0; i < size; ++i) buffer[written + static_cast<std::size_t>(i)] = encoded[i];
        written += static_cast<std::size_t>(size);
        index += static_cast<std::size_t>(units);
    }
    buffer[written] = '\0';
}

}  // namespace

// The ANSI code page, as the system's own conversion gives it: a character
// the code page lacks becomes its default character.
std::size_t ConvertPathToNarrow(const char16_t* path, char* buffer, std::size_t capacity) {
    buffer[0] = '\0';
    if (path == nullptr || path[0] == 0) return 0;
    const int needed = WideCharToMultiByte(CP_ACP, 0, Wide(path), -1, nullptr, 0, nullptr, nullptr);
    if (needed <= 0) return 0;
    const auto length = static_cast<std::size_t>(needed) - 1;  // without the zero byte
    if (length < capacity) {
        WideCharToMultiByte(CP_ACP, 0, Wide(path), -1, buffer, static_cast<int>(capacity), nullptr, nullptr);
    } else {
        ConvertPrefix(path, buffer, capacity);
    }
    return length;
}

}  // namespace textfilecheck
