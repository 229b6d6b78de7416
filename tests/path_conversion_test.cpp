// UTF-16 paths to the narrow form the file functions take.
#include <gtest/gtest.h>

#include <string>

#include "platform/path_conversion.h"

namespace textfilecheck {
namespace {

std::string Narrow(const char16_t* path, std::size_t capacity = 64, std::size_t* total = nullptr) {
    char buffer[64];
    const std::size_t length = ConvertPathToNarrow(path, buffer, capacity);
    if (total != nullptr) *total = length;
    return buffer;
}

TEST(ConvertPathToNarrow, Utf8Forms) {
    const std::pair<const char16_t*, std::string> cases[] = {
        {u"plain/ascii.txt", "plain/ascii.txt"},
        {u"caf\u00E9", "caf\xC3\xA9"},                      // two bytes
        {u"\u4E2D\u6587", "\xE4\xB8\xAD\xE6\x96\x87"},       // three bytes each
        {u"\U0001F600", "\xF0\x9F\x98\x80"},                 // surrogate pair, four bytes
        {u"raw\xDCFF\xDC80", "raw\xFF\x80"},                 // escaped raw bytes
        {u"lone\xD800x", "lone?x"},                          // lone high surrogate
        {u"lone\xDC10x", "lone?x"},                          // lone low surrogate outside the escapes
        {u"end\xD83D", "end?"},                              // high surrogate at the end
        {u"", ""},
    };
    for (const auto& [wide, expected] : cases) EXPECT_EQ(Narrow(wide), expected);
}

TEST(ConvertPathToNarrow, NullIsEmpty) {
    std::size_t total = 99;
    EXPECT_EQ(Narrow(nullptr, 64, &total), "");
    EXPECT_EQ(total, 0u);
}

TEST(ConvertPathToNarrow, ReportsFullLengthAndNeverSplitsACharacter) {
    std::size_t total = 0;
    // "ab" and a three-byte character need 5 bytes; a capacity of 5 holds only 4 and the zero.
    EXPECT_EQ(Narrow(u"ab\u4E2D", 5, &total), "ab");
    EXPECT_EQ(total, 5u);
    EXPECT_EQ(Narrow(u"ab\u4E2D", 6, &total), "ab\xE4\xB8\xAD");
    EXPECT_EQ(total, 5u);
}

}  // namespace
}  // namespace textfilecheck
