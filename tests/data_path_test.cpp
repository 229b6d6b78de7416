// ToDataPath on Windows: the UTF-16 argument in UTF-8; a lone surrogate,
// which no UTF-8 holds, as the three bytes of its generalised form, which
// the JSON writer shows as U+FFFD and keeps in hex.
#include <gtest/gtest.h>

#include <cstddef>
#include <string>

#include "host_platform.h"

namespace {

using textfilecheck_cli::NativeString;
using textfilecheck_cli::ToDataPath;

struct DataPathRow {
    const wchar_t* path;
    std::size_t units;  // the path's length, for the rows with a zero in them
    const char* utf8;
    std::size_t bytes;
};

// clang-format off
constexpr DataPathRow DATA_PATH_ROWS[] = {
    {L"", 0, "", 0},
    {L"tea.txt", 7, "tea.txt", 7},
    {L"C:\\x\\\u00e9.txt", 10, "C:\\x\\\xc3\xa9.txt", 11},
    {L"\u65e5\u672c\u8a9e", 3, "\xe6\x97\xa5\xe6\x9c\xac\xe8\xaa\x9e", 9},
    {L"\u20ac \u0142", 3, "\xe2\x82\xac \xc5\x82", 6},
    {L"\xd83d\xde00.txt", 6, "\xf0\x9f\x98\x80.txt", 8},  // a surrogate pair
    {L"a\xd800" L"b", 3, "a\xed\xa0\x80" "b", 5},         // a lone high surrogate
    {L"a\xdfff", 2, "a\xed\xbf\xbf", 4},                  // a lone low surrogate at the end
    {L"\xdc00\xd83d", 2, "\xed\xb0\x80\xed\xa0\xbd", 6},  // low before high: two lone ones
    {L"\xd83d\xd83d\xde00", 3, "\xed\xa0\xbd\xf0\x9f\x98\x80", 7},
};
// clang-format on

TEST(DataPath, Utf16InUtf8WithLoneSurrogatesInTheirGeneralisedForm) {
    for (const DataPathRow& row : DATA_PATH_ROWS) {
        const std::string text = ToDataPath(NativeString(row.path, row.units));
        EXPECT_EQ(text, std::string(row.utf8, row.bytes)) << "row " << (&row - DATA_PATH_ROWS);
    }
}

}  // namespace
