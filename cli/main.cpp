// textfilecheck INPUT REPORT: the command-line host of the library on Linux,
// linked against the shared library.
#include <cstring>
#include <string>
#include <vector>

#include "command.h"
#include "textfilecheck/textfilecheck.h"

namespace {

// A Linux file name is bytes, usually but not always UTF-8. Valid UTF-8 is
// decoded; every byte that is not part of a valid sequence is passed as the
// lone surrogate U+DC80 + byte, which the library turns back into that byte.
std::u16string FileNameToUtf16(const char* name) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(name);
    const std::size_t length = std::strlen(name);
    std::u16string result;
    std::size_t i = 0;
    while (i < length) {
        const unsigned char lead = bytes[i];
        std::size_t size = 0;
        char32_t codePoint = 0;
        char32_t minimum = 0;
        if (lead < 0x80) {
            size = 1;
            codePoint = lead;
        } else if (lead >= 0xC2 && lead <= 0xDF) {
            size = 2;
            codePoint = lead & 0x1F;
            minimum = 0x80;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            size = 3;
            codePoint = lead & 0x0F;
            minimum = 0x800;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            size = 4;
            codePoint = lead & 0x07;
            minimum = 0x10000;
        }
        bool valid = size > 0 && i + size <= length;
        for (std::size_t k = 1; valid && k < size; ++k) {
            if ((bytes[i + k] & 0xC0) != 0x80) valid = false;
            else codePoint = (codePoint << 6) | (bytes[i + k] & 0x3F);
        }
        // Overlong forms, surrogates and values past U+10FFFF are not valid
        // UTF-8 either; their bytes are escaped one by one.
        if (valid && (codePoint < minimum || codePoint > 0x10FFFF || (codePoint >= 0xD800 && codePoint <= 0xDFFF)))
            valid = false;
        if (!valid) {
            result.push_back(static_cast<char16_t>(0xDC00 + lead));
            ++i;
            continue;
        }
        if (codePoint >= 0x10000) {
            codePoint -= 0x10000;
            result.push_back(static_cast<char16_t>(0xD800 + (codePoint >> 10)));
            result.push_back(static_cast<char16_t>(0xDC00 + (codePoint & 0x3FF)));
        } else {
            result.push_back(static_cast<char16_t>(codePoint));
        }
        i += size;
    }
    return result;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::u16string> arguments;
    for (int i = 1; i < argc; ++i) arguments.push_back(FileNameToUtf16(argv[i]));
    return textfilecheck_cli::RunCommand(arguments, TextFileCheck);
}
