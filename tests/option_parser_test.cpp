// The host program's option parser on its own, instantiated for the two
// argument types it serves (char on Linux, wchar_t on Windows), with option
// tables that the program's own cannot show: two long options sharing a
// prefix, and one option under two long names.
#include <gtest/gtest.h>

#include <string>
#include <type_traits>
#include <vector>

#include "option_parser.h"

namespace textfilecheck_cli {
namespace {

enum { FORCE, FORMAT, JOBS, COLOUR };

// clang-format off
const std::vector<OptionDefinition> DEFINITIONS = {
    {FORCE,  'f', "force",  false},
    {FORMAT, 0,   "format", true},
    {JOBS,   'j', "jobs",   true},
    {COLOUR, 0,   "colour", false},
    {COLOUR, 0,   "color",  false},  // one option, two spellings
};
// clang-format on

template <typename Char>
std::vector<std::basic_string<Char>> Arguments(std::initializer_list<const char*> texts) {
    std::vector<std::basic_string<Char>> result;
    for (const char* text : texts) result.push_back(option_parser_detail::Widen<Char>(text));
    return result;
}

template <typename Char>
std::string Narrow(const std::basic_string<Char>& text) {
    std::string result;
    for (const Char c : text) result.push_back(static_cast<char>(c));
    return result;
}

template <typename Char>
class OptionParser : public ::testing::Test {};
using CharacterTypes = ::testing::Types<char, wchar_t>;
// The third argument names the two suites; without it the macro's variadic
// part is empty, which ISO C++17 does not allow.
struct CharacterTypeNames {
    template <typename Char>
    static std::string GetName(int) {
        return std::is_same<Char, char>::value ? "char" : "wchar_t";
    }
};
TYPED_TEST_SUITE(OptionParser, CharacterTypes, CharacterTypeNames);

TYPED_TEST(OptionParser, AmbiguousAbbreviationNamesEveryCandidate) {
    const auto parsed = ParseArguments(DEFINITIONS, Arguments<TypeParam>({"--fo=x", "a"}));
    EXPECT_EQ(parsed.error, ParseError::AMBIGUOUS_LONG);
    EXPECT_EQ(DescribeParseError(parsed, Narrow<TypeParam>),
              "option '--fo=x' is ambiguous; possibilities: '--force' '--format'");
}

TYPED_TEST(OptionParser, PrefixOfTwoSpellingsOfOneOptionIsNotAmbiguous) {
    const auto parsed = ParseArguments(DEFINITIONS, Arguments<TypeParam>({"--col", "x"}));
    ASSERT_EQ(parsed.error, ParseError::NONE);
    ASSERT_EQ(parsed.options.size(), 1u);
    EXPECT_EQ(parsed.options[0].id, COLOUR);
}

TYPED_TEST(OptionParser, ExactNameWinsOverLongerOnes) {
    const auto definitions = std::vector<OptionDefinition>{{FORCE, 0, "for", false}, {FORMAT, 0, "format", true}};
    const auto parsed = ParseArguments(definitions, Arguments<TypeParam>({"--for"}));
    ASSERT_EQ(parsed.error, ParseError::NONE);
    EXPECT_EQ(parsed.options.at(0).id, FORCE);
}

TYPED_TEST(OptionParser, OperandsKeepTheirOrderAroundOptionsAndAfterDoubleDash) {
    const auto parsed = ParseArguments(
        DEFINITIONS, Arguments<TypeParam>({"a", "-fj4", "b", "--format", "-x", "-", "--", "-f", "--jobs"}));
    ASSERT_EQ(parsed.error, ParseError::NONE);
    std::vector<std::string> operands;
    for (const auto& operand : parsed.operands) operands.push_back(Narrow(operand));
    EXPECT_EQ(operands, (std::vector<std::string>{"a", "b", "-", "-f", "--jobs"}));
    ASSERT_EQ(parsed.options.size(), 3u);
    EXPECT_EQ(Narrow(parsed.options[1].argument), "4");
    EXPECT_EQ(Narrow(parsed.options[2].argument), "-x");  // a required argument is taken whatever it looks like
}

TYPED_TEST(OptionParser, OptionsBeforeAnErrorAreKept) {
    const auto parsed = ParseArguments(DEFINITIONS, Arguments<TypeParam>({"-f", "--nope", "-j1"}));
    EXPECT_EQ(parsed.error, ParseError::UNRECOGNIZED_LONG);
    ASSERT_EQ(parsed.options.size(), 1u);
    EXPECT_EQ(parsed.options[0].id, FORCE);
}

}  // namespace
}  // namespace textfilecheck_cli
