#include "platform/path_open.h"

#include <cerrno>
#include <cwchar>

#include <windows.h>

namespace textfilecheck {

namespace {

bool StartsWith(const wchar_t* text, const wchar_t* prefix) {
    return std::wcsncmp(text, prefix, std::wcslen(prefix)) == 0;
}

}  // namespace

// The absolute path is written behind room for the longest prefix, and the
// prefix put in front of it in place: "\\?\" before "C:\...", "\\?\UNC\"
// instead of the first two backslashes of "\\server\share\...". A path that
// already has the form, or a device's "\\.\...", is taken as it is.
// GetFullPathNameW also turns '/' into '\' and takes out "." and "..",
// which the long form would not.
bool PrepareOpenablePath(const char16_t* wide, const char* narrow, OpenablePath& path) {
    path.narrow = narrow;
    path.byLongForm = false;
    path.longFormStart = 0;
    if (wide == nullptr || wide[0] == 0) return true;
    constexpr std::size_t ROOM = 8;
    wchar_t* const absolute = path.units + ROOM;
    constexpr auto capacity = static_cast<DWORD>(LONG_FORM_SIZE - ROOM);
    const DWORD length = GetFullPathNameW(reinterpret_cast<const wchar_t*>(wide), capacity, absolute, nullptr);
    if (length == 0) return true;  // no absolute form: the narrow open fails as it would
    if (length >= capacity) {
        errno = ENAMETOOLONG;
        return false;
    }
    if (length < MAX_PATH) return true;
    const wchar_t* prefix = L"\\\\?\\";
    std::size_t skipped = 0;
    if (StartsWith(absolute, L"\\\\?\\") || StartsWith(absolute, L"\\\\.\\")) {
        prefix = L"";
    } else if (StartsWith(absolute, L"\\\\")) {
        prefix = L"\\\\?\\UNC\\";
        skipped = 2;
    }
    const std::size_t prefixLength = std::wcslen(prefix);
    path.longFormStart = ROOM + skipped - prefixLength;
    for (std::size_t i = 0; i < prefixLength; ++i) path.units[path.longFormStart + i] = prefix[i];
    path.byLongForm = true;
    return true;
}

std::FILE* OpenPath(const OpenablePath& path, const char* mode) {
    if (!path.byLongForm) return std::fopen(path.narrow, mode);
    wchar_t wideMode[4] = {};
    for (std::size_t i = 0; i + 1 < sizeof wideMode / sizeof wideMode[0] && mode[i] != '\0'; ++i)
        wideMode[i] = static_cast<wchar_t>(mode[i]);
    return _wfopen(path.units + path.longFormStart, wideMode);
}

}  // namespace textfilecheck
