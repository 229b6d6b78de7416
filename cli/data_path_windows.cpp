// ToDataPath on Windows: the UTF-16 argument in UTF-8, for the JSON reports
// and the summary, whose text is UTF-8 whatever the ANSI code page.
#include <windows.h>

#include "host_platform.h"

namespace textfilecheck_cli {

namespace {

bool IsSurrogate(wchar_t unit) { return unit >= 0xD800 && unit <= 0xDFFF; }

// Appends the UTF-16 units, which hold no lone surrogate, in UTF-8.
void AppendUtf8(std::string& out, const wchar_t* units, std::size_t count) {
    if (count == 0) return;
    const int length = static_cast<int>(count);
    const int bytes = WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, units, length, nullptr, 0, nullptr, nullptr);
    if (bytes <= 0) return;
    const std::size_t start = out.size();
    out.resize(start + static_cast<std::size_t>(bytes));
    WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, units, length, &out[start], bytes, nullptr, nullptr);
}

}  // namespace

std::string ToDataPath(const NativeString& path) {
    std::string text;
    std::size_t run = 0;  // the start of the units not yet appended
    for (std::size_t at = 0; at < path.size(); ++at) {
        const wchar_t unit = path[at];
        if (!IsSurrogate(unit)) continue;
        const bool paired = unit <= 0xDBFF && at + 1 < path.size() && path[at + 1] >= 0xDC00 && path[at + 1] <= 0xDFFF;
        if (paired) {
            ++at;
            continue;
        }
        AppendUtf8(text, path.data() + run, at - run);
        text += static_cast<char>(0xE0 | (unit >> 12));
        text += static_cast<char>(0x80 | ((unit >> 6) & 0x3F));
        text += static_cast<char>(0x80 | (unit & 0x3F));
        run = at + 1;
    }
    AppendUtf8(text, path.data() + run, path.size() - run);
    return text;
}

}  // namespace textfilecheck_cli
