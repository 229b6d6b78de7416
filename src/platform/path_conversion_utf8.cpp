#include "platform/path_conversion.h"

#include <climits>
#include <cstdint>

namespace textfilecheck {

#if defined(__linux__)
static_assert(TEXTFILECHECK_PATH_LIMIT == PATH_MAX, "the path limit is Linux's PATH_MAX, its zero byte included");
#endif

namespace {

constexpr char DEFAULT_CHARACTER = '?';

bool IsHighSurrogate(char16_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool IsLowSurrogate(char16_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

// Encodes the character that starts at path[*index], advances *index past it,
// and returns its 1 to 4 bytes in encoded. A lone surrogate outside the
// escapes has no UTF-8 form: it becomes the default character and clears
// *exact.
std::size_t EncodeNext(const char16_t* path, std::size_t* index, char encoded[4], bool* exact) {
    const char16_t unit = path[*index];
    ++*index;
    std::uint32_t codePoint = unit;
    if (IsHighSurrogate(unit) && IsLowSurrogate(path[*index])) {
        codePoint = 0x10000 + ((static_cast<std::uint32_t>(unit) - 0xD800) << 10) +
                    (static_cast<std::uint32_t>(path[*index]) - 0xDC00);
        ++*index;
    } else if (unit >= 0xDC80 && unit <= 0xDCFF) {
        encoded[0] = static_cast<char>(unit - 0xDC00);  // an escaped raw byte
        return 1;
    } else if (IsHighSurrogate(unit) || IsLowSurrogate(unit)) {
        encoded[0] = DEFAULT_CHARACTER;
        *exact = false;
        return 1;
    }

    if (codePoint < 0x80) {
        encoded[0] = static_cast<char>(codePoint);
        return 1;
    }
    if (codePoint < 0x800) {
        encoded[0] = static_cast<char>(0xC0 | (codePoint >> 6));
        encoded[1] = static_cast<char>(0x80 | (codePoint & 0x3F));
        return 2;
    }
    if (codePoint < 0x10000) {
        encoded[0] = static_cast<char>(0xE0 | (codePoint >> 12));
        encoded[1] = static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
        encoded[2] = static_cast<char>(0x80 | (codePoint & 0x3F));
        return 3;
    }
    encoded[0] = static_cast<char>(0xF0 | (codePoint >> 18));
    encoded[1] = static_cast<char>(0x80 | ((codePoint >> 12) & 0x3F));
    encoded[2] = static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
    encoded[3] = static_cast<char>(0x80 | (codePoint & 0x3F));
    return 4;
}

// The whole conversion: writes what fits, returns the whole length and
// clears *exact when a character had no exact form.
std::size_t Convert(const char16_t* path, char* buffer, std::size_t capacity, bool* exact) {
    std::size_t total = 0;
    std::size_t written = 0;
    bool full = false;
    if (path != nullptr) {
        std::size_t index = 0;
        while (path[index] != 0) {
            char encoded[4];
            const std::size_t size = EncodeNext(path, &index, encoded, exact);
            total += size;
            if (full || written + size >= capacity) {
                full = true;  // keep counting, but never write a partial character
                continue;
            }
            for (std::size_t i = 0; i < size; ++i) buffer[written + i] = encoded[i];
            written += size;
        }
    }
    buffer[written] = '\0';
    return total;
}

}  // namespace

std::size_t ConvertPathToNarrow(const char16_t* path, char* buffer, std::size_t capacity) {
    bool exact = true;
    return Convert(path, buffer, capacity, &exact);
}

bool PathConvertsExactly(const char16_t* path) {
    char none[1];  // nothing is kept: only the flag is wanted
    bool exact = true;
    Convert(path, none, sizeof none, &exact);
    return exact;
}

bool PathIsWithinLimit(const char16_t* /*path*/, std::size_t narrowLength) {
    return narrowLength < TEXTFILECHECK_PATH_LIMIT;
}

}  // namespace textfilecheck
