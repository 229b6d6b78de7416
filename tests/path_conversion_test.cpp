// UTF-16 paths to the narrow form the file functions take.
#include <gtest/gtest.h>

#include <string>

#include "platform/path_conversion.h"

#ifdef _WIN32
#include <windows.h>
#endif

namespace textfilecheck {
namespace {

std::string Narrow(const char16_t* path, std::size_t capacity = 64, std::size_t* total = nullptr) {
    char buffer[64];
    const std::size_t length = ConvertPathToNarrow(path, buffer, capacity);
    if (total != nullptr) *total = length;
    return buffer;
}

#ifdef _WIN32
// On Windows the narrow form is the ANSI code page, which the test run sets
// to 1252: one byte per character, and '?' for a character it lacks. There
// are no escaped raw bytes (Windows names are UTF-16): a lone surrogate of
// any kind becomes '?'.
TEST(ConvertPathToNarrow, AnsiCodePageForms) {
    ASSERT_EQ(GetACP(), 1252u) << "the expected bytes are those of code page 1252";
    // clang-format off
    const std::pair<const char16_t*, std::string> cases[] = {
        {u"plain/ascii.txt", "plain/ascii.txt"},
        {u"caf\u00E9", "caf\xE9"},
        {u"\u20AC5", "\x80" "5"},       // the euro sign: 1252, not Latin-1
        {u"\u4E2D\u6587", "??"},         // not in the code page
        {u"raw\xDCFF\xDC80", "raw??"},   // lone surrogates, even in the escape range
        {u"lone\xD800x", "lone?x"},
        {u"lone\xDC10x", "lone?x"},
        {u"end\xD83D", "end?"},
        {u"", ""},
    };
    // clang-format on
    for (const auto& [wide, expected] : cases) EXPECT_EQ(Narrow(wide), expected);

    // A character outside the Basic Multilingual Plane: default characters
    // only (one per character or one per surrogate, as the system chooses).
    const std::string emoji = Narrow(u"\U0001F600");
    EXPECT_FALSE(emoji.empty());
    EXPECT_LE(emoji.size(), 2u);
    EXPECT_EQ(emoji.find_first_not_of('?'), std::string::npos) << emoji;
}
#else
TEST(ConvertPathToNarrow, Utf8Forms) {
    // clang-format off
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
    // clang-format on
    for (const auto& [wide, expected] : cases) EXPECT_EQ(Narrow(wide), expected);
}
#endif

TEST(ConvertPathToNarrow, NullIsEmpty) {
    std::size_t total = 99;
    EXPECT_EQ(Narrow(nullptr, 64, &total), "");
    EXPECT_EQ(total, 0u);
}

TEST(ConvertPathToNarrow, ReportsFullLengthAndNeverSplitsACharacter) {
    struct Case {
        const char16_t* path;
        std::size_t capacity;
        std::string kept;
        std::size_t total;
    };
#ifdef _WIN32
    // Code page 1252 has one byte per character: "caf\u00E9s" is 5 bytes, and
    // a capacity of 4 holds only 3 and the zero.
    const Case cases[] = {
        {u"caf\u00E9s", 4, "caf", 5}, {u"caf\u00E9s", 5, "caf\xE9", 5}, {u"caf\u00E9s", 6, "caf\xE9s", 5}};
#else
    // "ab" and a three-byte character need 5 bytes; a capacity of 5 holds only 4 and the zero.
    const Case cases[] = {{u"ab\u4E2D", 5, "ab", 5}, {u"ab\u4E2D", 6, "ab\xE4\xB8\xAD", 5}};
#endif
    for (const Case& c : cases) {
        std::size_t total = 0;
        EXPECT_EQ(Narrow(c.path, c.capacity, &total), c.kept) << "capacity " << c.capacity;
        EXPECT_EQ(total, c.total) << "capacity " << c.capacity;
    }
}

}  // namespace
}  // namespace textfilecheck
