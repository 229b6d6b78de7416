// Words that the word index cannot tell apart by their first entry: words
// whose keys lead to the same entry, and long words equal in their first
// bytes. The counting loops settle most words at the first entry and send
// the others the long way only when another word was listed past it, so
// these texts list some of such a family while the table fills, then count
// the whole family, listed and unlisted members alike, once it is full;
// every scanner record this processor runs, in one pass and on threads,
// against the reference scan.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "scan/scan_workspace.h"
#include "scan/scanner_table.h"
#include "scan/word_table.h"
#include "support/reference_scan.h"
#include "support/scan_helpers.h"

namespace textfilecheck {
namespace {

using Family = std::vector<std::string>;

std::size_t FirstEntryOf(const std::string& word) {
    char stored[STORED_TEXT_SIZE] = {};
    std::copy_n(word.begin(), std::min(word.size(), static_cast<std::size_t>(MAX_WORD_LENGTH)), stored);
    return FirstProbe(LoadStoredText(stored), FIRST_KEY, WORD_INDEX_BITS);
}

// A word of letters for number: its digits in base 26, after prefix.
std::string Lettered(const std::string& prefix, unsigned number, std::size_t digits) {
    std::string word = prefix;
    for (std::size_t digit = 0; digit < digits; ++digit, number /= 26) word += static_cast<char>('a' + number % 26);
    return word;
}

// The largest groups of words of 3 to 12 letters that share a first entry
// of the word index, found by trying many: whatever the key, some of them
// do.
std::vector<Family> FamiliesOfOneFirstEntry(std::size_t families) {
    std::map<std::size_t, Family> byEntry;
    for (unsigned number = 0; number < 200000; ++number)
        byEntry[FirstEntryOf(Lettered("", number, 3 + number % 10))].push_back(Lettered("", number, 3 + number % 10));
    std::vector<Family> found;
    for (auto& entry : byEntry) found.push_back(std::move(entry.second));
    std::sort(found.begin(), found.end(), [](const Family& a, const Family& b) { return a.size() > b.size(); });
    found.resize(families);
    return found;
}

// Long words equal in their first 8 and first 16 letters and in all 19
// that are stored, in both cases, with their endings counting up.
std::vector<Family> FamiliesOfLongWords() {
    std::vector<Family> families(4);
    for (unsigned ending = 0; ending < 12; ++ending) {
        families[0].push_back(Lettered("interval", ending, 3));
        families[1].push_back(Lettered("internationalizat", ending, 2));
        families[2].push_back(Lettered("ABCDEFGHIJKLMNOP", ending, 3));
        families[3].push_back("characteristicallyy" + Lettered("", ending, ending % 4));
    }
    return families;
}

// The first half of each family listed among other words, the table filled
// up to its capacity with fillers, then every member of every family, and
// some more fillers the table does not hold, many times over, in an order
// that changes from round to round.
std::string FillThenCount(const std::vector<Family>& families) {
    std::string text;
    std::size_t listed = 0;
    for (const Family& family : families)
        for (std::size_t member = 0; member < family.size() / 2; ++member, ++listed)
            text += family[member] + (listed % 7 == 6 ? "\n" : " ");
    for (unsigned filler = 0; listed < static_cast<std::size_t>(WORD_TABLE_CAPACITY); ++filler, ++listed)
        text += Lettered("zz", filler, 3) + (listed % 9 == 8 ? "\n" : " ");
    for (unsigned round = 0; round < 30; ++round) {
        std::size_t placed = 0;
        for (std::size_t family = 0; family < families.size(); ++family) {
            const Family& members = families[(family + round) % families.size()];
            for (std::size_t member = 0; member < members.size(); ++member, ++placed)
                text += members[(member * (round + 1)) % members.size()] + (placed % 11 == 10 ? ".\n" : " ");
        }
        text += Lettered("yy", round, 4) + " " + Lettered("zz", round * 31, 3) + "\n";
    }
    return text;
}

struct ScanWay {
    const char* name;
    unsigned threads;
};
constexpr ScanWay SCAN_WAYS[] = {{"one pass", 1}, {"three segments on threads", 3}};

void ExpectSameAsReference(const std::string& text) {
    const auto reference = testing::ScanBytesByReference(text);
    ASSERT_EQ(reference->stats.uniqueWords, WORD_TABLE_CAPACITY) << "the text fills the table";
    for (const Scanner* scanner : testing::RunnableScannerList()) {
        for (const ScanWay& way : SCAN_WAYS) {
            ScanSettings settings = testing::TestScanSettings();
            settings.scanner = scanner;
            settings.threads = way.threads;
            settings.minimumSegment = 1;
            settings.chunkBytes = 1;
            const auto stats = testing::ScanBytesWith(text, settings);
            std::string differences;
            for (const std::string& difference : testing::DifferencesFromReference(*stats, *reference))
                differences += "\n  " + difference;
            EXPECT_TRUE(differences.empty()) << scanner->name << ", " << way.name << ":" << differences;
        }
    }
}

TEST(SharedFirstEntry, WordsOfOneFirstEntryCountAsTheReferenceScanCountsThem) {
    const std::vector<Family> families = FamiliesOfOneFirstEntry(6);
    for (const Family& family : families) {
        ASSERT_GE(family.size(), 4u);
        for (const std::string& word : family) ASSERT_EQ(FirstEntryOf(word), FirstEntryOf(family[0])) << word;
    }
    ExpectSameAsReference(FillThenCount(families));
}

TEST(SharedFirstEntry, LongWordsEqualInTheirFirstBytesCountAsTheReferenceScanCountsThem) {
    ExpectSameAsReference(FillThenCount(FamiliesOfLongWords()));
}

// Both kinds in one text, sharing the table.
TEST(SharedFirstEntry, BothKindsTogetherCountAsTheReferenceScanCountsThem) {
    std::vector<Family> families = FamiliesOfOneFirstEntry(3);
    for (Family& family : FamiliesOfLongWords()) families.push_back(std::move(family));
    ExpectSameAsReference(FillThenCount(families));
}

}  // namespace
}  // namespace textfilecheck
