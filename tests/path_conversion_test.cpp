// UTF-16 paths to the narrow form the file functions take.
#include <gtest/gtest.h>

#include <iterator>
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

// One row of a conversion table: the UTF-16 path, its narrow form as shown,
// and whether that form is the path itself (only then may it be opened).
struct Form {
    const char16_t* wide;
    std::string narrow;
    bool exact;
};

void ExpectForms(const Form* begin, const Form* end) {
    for (const Form* row = begin; row != end; ++row) {
        EXPECT_EQ(Narrow(row->wide), row->narrow) << "row " << (row - begin);
        EXPECT_EQ(PathConvertsExactly(row->wide), row->exact) << "row " << (row - begin);
    }
}

#ifdef _WIN32
// On Windows the narrow form is the ANSI code page, which the test run sets
// to 1252: one byte per character, and '?' for a character it lacks, never a
// look-alike. There are no escaped raw bytes (Windows names are UTF-16): a
// lone surrogate of any kind becomes '?'.
TEST(ConvertPathToNarrow, AnsiCodePageForms) {
    ASSERT_EQ(GetACP(), 1252u) << "the expected bytes are those of code page 1252";
    // clang-format off
    const Form cases[] = {
        {u"plain/ascii.txt", "plain/ascii.txt", true},
        {u"caf\u00E9", "caf\xE9", true},
        {u"\u20AC5", "\x80" "5", true},           // the euro sign: 1252, not Latin-1
        {u"\u4E2D\u6587", "??", false},           // not in the code page
        {u"a\uFF0Fb", "a?b", false},              // fullwidth solidus: best fit would make it '/'
        {u"a\uFF3Cb", "a?b", false},              // fullwidth reverse solidus: best fit '\'
        {u"\u0100x", "?x", false},                // A-macron: best fit would make it 'A'
        {u"raw\xDCFF\xDC80", "raw??", false},     // lone surrogates, even in the escape range
        {u"lone\xD800x", "lone?x", false},
        {u"lone\xDC10x", "lone?x", false},
        {u"end\xD83D", "end?", false},
        {u"", "", true},
    };
    // clang-format on
    ExpectForms(std::begin(cases), std::end(cases));

    // A character outside the Basic Multilingual Plane: default characters
    // only (one per character or one per surrogate, as the system chooses).
    const std::string emoji = Narrow(u"\U0001F600");
    EXPECT_FALSE(emoji.empty());
    EXPECT_LE(emoji.size(), 2u);
    EXPECT_EQ(emoji.find_first_not_of('?'), std::string::npos) << emoji;
    EXPECT_FALSE(PathConvertsExactly(u"\U0001F600"));
}
#else
TEST(ConvertPathToNarrow, Utf8Forms) {
    // clang-format off
    const Form cases[] = {
        {u"plain/ascii.txt", "plain/ascii.txt", true},
        {u"caf\u00E9", "caf\xC3\xA9", true},                        // two bytes
        {u"\u4E2D\u6587", "\xE4\xB8\xAD\xE6\x96\x87", true},         // three bytes each
        {u"\U0001F600", "\xF0\x9F\x98\x80", true},                   // surrogate pair, four bytes
        // The edges between lengths: the last character of each length and the first of the next.
        {u"\u007F\u0080", "\x7F\xC2\x80", true},
        {u"\u07FF\u0800", "\xDF\xBF\xE0\xA0\x80", true},
        {u"\uFFFF\U00010000", "\xEF\xBF\xBF\xF0\x90\x80\x80", true},
        {u"\U0010FFFF", "\xF4\x8F\xBF\xBF", true},                   // the last character of all
        {u"raw\xDCFF\xDC80", "raw\xFF\x80", true},                   // escaped raw bytes
        // A lone surrogate outside the escapes has no UTF-8 form: shown as
        // '?', but "lone?x" is another file's name.
        {u"lone\xD800x", "lone?x", false},                           // lone high surrogate
        {u"lone\xDC10x", "lone?x", false},                           // lone low surrogate outside the escapes
        {u"lone\xDC7F\xDD00x", "lone??x", false},                    // just below and above the escapes
        {u"end\xD83D", "end?", false},                               // high surrogate at the end
        {u"\xDE00\xD800", "??", false},                              // low before high: no pair
        {u"", "", true},
    };
    // clang-format on
    ExpectForms(std::begin(cases), std::end(cases));
}
#endif

TEST(ConvertPathToNarrow, NullIsEmpty) {
    std::size_t total = 99;
    EXPECT_EQ(Narrow(nullptr, 64, &total), "");
    EXPECT_EQ(total, 0u);
    EXPECT_TRUE(PathConvertsExactly(nullptr));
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

// The limit on the platform's own count: on Windows UTF-16 units, whatever
// the code page makes of them; elsewhere the converted bytes. A path of the
// limit less its zero is taken, one unit or byte more is not, and a path of
// the longest length converts whole into the room for one.
TEST(PathIsWithinLimit, LongestTakenOneMoreRefused) {
    const std::u16string longest(TEXTFILECHECK_PATH_LIMIT - 1, u'\u4E2D');
    const std::u16string past(TEXTFILECHECK_PATH_LIMIT, u'd');
    std::string room(NARROW_PATH_SIZE, '\0');
#ifdef _WIN32
    EXPECT_TRUE(PathIsWithinLimit(longest.c_str(), 0));
    EXPECT_FALSE(PathIsWithinLimit(past.c_str(), 0));
    EXPECT_LT(ConvertPathToNarrow(longest.c_str(), &room[0], room.size()), NARROW_PATH_SIZE);
#else
    EXPECT_TRUE(PathIsWithinLimit(longest.c_str(), TEXTFILECHECK_PATH_LIMIT - 1));
    EXPECT_FALSE(PathIsWithinLimit(longest.c_str(), TEXTFILECHECK_PATH_LIMIT));
    // The same characters in UTF-8 are three bytes each: far past the limit.
    const std::size_t bytes = ConvertPathToNarrow(longest.c_str(), &room[0], room.size());
    EXPECT_EQ(bytes, 3 * longest.size());
    EXPECT_FALSE(PathIsWithinLimit(longest.c_str(), bytes));
    EXPECT_LT(ConvertPathToNarrow(std::u16string(TEXTFILECHECK_PATH_LIMIT - 1, u'd').c_str(), &room[0], room.size()),
              NARROW_PATH_SIZE);
#endif
}

}  // namespace
}  // namespace textfilecheck
