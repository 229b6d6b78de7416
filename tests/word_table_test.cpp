// The word table: first-seen order, counts, the 19-character cut and the
// capacity limit, and a differential check of the hash index against the
// plain linear search it replaces.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "scan/word_table.h"

namespace textfilecheck {
namespace {

std::unique_ptr<TextStatistics> FreshRecord() {
    auto stats = std::make_unique<TextStatistics>();
    // Fill the word entries with garbage first: a reset must leave no trace
    // of an earlier run even though it does not clear them.
    std::memset(stats->words, 0x5A, sizeof stats->words);
    ResetStatistics(*stats);
    return stats;
}

// A record with the scanner's word index and list beside it, as a scan has
// them. Reading the record through -> first stores the list into it.
struct TableUnderTest {
    std::unique_ptr<TextStatistics> record = FreshRecord();
    std::unique_ptr<std::uint16_t[]> entries = std::make_unique<std::uint16_t[]>(WORD_INDEX_SIZE);
    std::unique_ptr<WordList> list = std::make_unique<WordList>();
    WordIndex index{entries.get(), WORD_INDEX_BITS};
    TableUnderTest() {
        std::memset(list.get(), 0x5A, sizeof *list);
        ClearWordTable(index, *list);
    }
    const TextStatistics* operator->() {
        StoreWordList(*list, *record);
        return record.get();
    }
};

TableUnderTest FreshTable() { return TableUnderTest(); }

void Add(TableUnderTest& table, const char* word) { AddWord(table.index, *table.list, word); }

TEST(ResetStatistics, SetsStartValues) {
    auto stats = std::make_unique<TextStatistics>();
    // Garbage everywhere first: the reset must set every field, not rely on fresh memory.
    std::memset(static_cast<void*>(stats.get()), 0x7F, sizeof *stats);
    ResetStatistics(*stats);
    EXPECT_EQ(stats->shortestLine, 80);
    EXPECT_EQ(stats->shortestWord, 20);
    EXPECT_EQ(stats->totalLines, 0);
    EXPECT_EQ(stats->bracketCount, 0);
    EXPECT_EQ(stats->uniqueWords, 0);
    EXPECT_EQ(stats->rankedChars, 0);
    for (Count count : stats->charFrequency) EXPECT_EQ(count, 0);
    for (int slot = 0; slot < RANKING_SIZE; ++slot) {
        EXPECT_EQ(stats->topChars[slot], 0);  // before a scan an empty slot holds 0, not -1
        EXPECT_EQ(stats->topCharCounts[slot], 0);
    }
}

TEST(AddWord, FirstSeenOrderAndCounts) {
    auto stats = FreshTable();
    for (const char* word : {"tea", "is", "tea", "ready", "is", "tea"}) Add(stats, word);
    ASSERT_EQ(stats->uniqueWords, 3);
    EXPECT_STREQ(stats->words[0].text, "tea");
    EXPECT_EQ(stats->words[0].count, 3);
    EXPECT_STREQ(stats->words[1].text, "is");
    EXPECT_EQ(stats->words[1].count, 2);
    EXPECT_STREQ(stats->words[2].text, "ready");
    EXPECT_EQ(stats->words[2].count, 1);
}

TEST(AddWord, EmptyWordChangesNothing) {
    auto stats = FreshTable();
    Add(stats, "");
    EXPECT_EQ(stats->uniqueWords, 0);
}

TEST(AddWord, ComparisonIsCaseSensitive) {
    auto stats = FreshTable();
    Add(stats, "Word");
    Add(stats, "word");
    EXPECT_EQ(stats->uniqueWords, 2);
}

TEST(AddWord, NineteenCharactersStoredWholeAndLongerCut) {
    auto stats = FreshTable();
    const std::string nineteen(19, 'n');
    Add(stats, nineteen.c_str());
    EXPECT_STREQ(stats->words[0].text, nineteen.c_str());
    EXPECT_EQ(stats->words[0].text[19], '\0');
    // Two long words that agree in their first 19 characters share one slot.
    Add(stats, (nineteen + "abc").c_str());
    Add(stats, (nineteen + "xyz").c_str());
    EXPECT_EQ(stats->uniqueWords, 1);
    EXPECT_EQ(stats->words[0].count, 3);
}

TEST(AddWord, FullTableCountsKnownWordsAndDropsNewOnes) {
    auto stats = FreshTable();
    for (int i = 0; i < WORD_TABLE_CAPACITY; ++i) Add(stats, ("k" + std::to_string(i)).c_str());
    ASSERT_EQ(stats->uniqueWords, WORD_TABLE_CAPACITY);
    Add(stats, "k500");
    Add(stats, "brandnew");
    EXPECT_EQ(stats->uniqueWords, WORD_TABLE_CAPACITY);
    EXPECT_EQ(stats->words[500].count, 2);
    for (int i = 0; i < WORD_TABLE_CAPACITY; ++i) EXPECT_STRNE(stats->words[i].text, "brandnew");
}

StoredText Stored(const std::string& word) {
    char stored[STORED_TEXT_SIZE] = {};
    word.copy(stored, static_cast<std::size_t>(MAX_WORD_LENGTH));
    return LoadStoredText(stored);
}

// Two words whose texts lead to the same first entry of an index with the
// first key.
std::pair<std::string, std::string> WordsOfOneFirstEntry() {
    std::vector<std::string> byEntry(WORD_INDEX_SIZE);
    for (unsigned number = 0;; ++number) {
        const std::string word = "w" + std::to_string(number);
        std::string& first = byEntry[FirstProbe(Stored(word), FIRST_KEY, WORD_INDEX_BITS)];
        if (!first.empty()) return {first, word};
        first = word;
    }
}

// Lists distinct filler words, counted once each, until the table is full.
void FillUp(TableUnderTest& table) {
    for (int i = 0; table.list->size < static_cast<std::size_t>(WORD_TABLE_CAPACITY); ++i)
        Add(table, ("k" + std::to_string(i)).c_str());
}

// The index as the counting loops see it once the list is full.
WordIndex CountingIndex(const TableUnderTest& table) {
    return WordIndex{table.index.entries, table.index.bits, table.list->key};
}

// Once the table is full, the word counted most so far holds the first entry
// it shares with a word met before it, so that the counting loops settle it
// there; the word met first is still found by the search past that entry,
// and a third word of the entry that the full table drops stays out. The
// three share the sum of their first two 8-byte words, and with it their
// first entry under every key.
TEST(AddWord, FullTableGivesTheWordsCountedMostTheirFirstEntries) {
    const std::string rare = "abcdefghijklmnop";
    const std::string frequent = "ijklmnopabcdefgh";
    const std::string dropped = "abcdefghijklmnopq";
    auto table = FreshTable();
    Add(table, rare.c_str());
    for (int n = 0; n < 5; ++n) Add(table, frequent.c_str());
    FillUp(table);
    const WordIndex index = CountingIndex(table);
    const std::size_t entry = FirstProbe(Stored(rare), index.key, index.bits);
    ASSERT_EQ(entry, FirstProbe(Stored(frequent), index.key, index.bits));
    ASSERT_EQ(entry, FirstProbe(Stored(dropped), index.key, index.bits));

    WordList& list = *table.list;
    EXPECT_FALSE(CountListedWordAt(index, entry, list.texts, list.counts, Stored(frequent)))
        << "the frequent word is settled at its first entry";
    EXPECT_TRUE(CountListedWordAt(index, entry, list.texts, list.counts, Stored(rare)))
        << "the rare word needs the search past it";
    EXPECT_TRUE(CountListedWordAt(index, entry, list.texts, list.counts, Stored(dropped)))
        << "so does a word of the same entry that is not listed";
    CountListedWord(index, list.texts, list.counts, Stored(rare));
    CountListedWord(index, list.texts, list.counts, Stored(dropped));
    Add(table, rare.c_str());
    Add(table, frequent.c_str());
    Add(table, dropped.c_str());

    EXPECT_EQ(table->uniqueWords, WORD_TABLE_CAPACITY);
    EXPECT_EQ(table->words[0].text, rare);
    EXPECT_EQ(table->words[0].count, 3);
    EXPECT_EQ(table->words[1].text, frequent);
    EXPECT_EQ(table->words[1].count, 7);
    for (int i = 2; i < WORD_TABLE_CAPACITY; ++i) ASSERT_EQ(table->words[i].count, 1) << table->words[i].text;
    EXPECT_EQ(FindListedWord(index, list, Stored(rare)), 1u);
    EXPECT_EQ(FindListedWord(index, list, Stored(frequent)), 2u);
    EXPECT_EQ(FindListedWord(index, list, Stored(dropped)), 0u);
}

// Two frequent words of one first entry under the first key: once the table
// is full, the index takes a key under which both are settled at their first
// entries, and every word still counts through it, also in the table's own
// functions that are given the index with the first key.
TEST(AddWord, FullTableTakesAKeyThatSeparatesFrequentWords) {
    const auto [one, other] = WordsOfOneFirstEntry();
    auto table = FreshTable();
    for (int n = 0; n < 50; ++n) {
        Add(table, one.c_str());
        Add(table, other.c_str());
    }
    FillUp(table);
    const WordIndex index = CountingIndex(table);
    EXPECT_NE(index.key, FIRST_KEY);
    WordList& list = *table.list;
    for (const std::string& word : {one, other}) {
        EXPECT_FALSE(CountListedWordAt(index, FirstProbe(Stored(word), index.key, index.bits), list.texts, list.counts,
                                       Stored(word)))
            << word << " is settled at its first entry";
        Add(table, word.c_str());
    }
    for (int i = 0; i < WORD_TABLE_CAPACITY - 2; ++i) {
        const std::string filler = "k" + std::to_string(i);
        const std::size_t position = FirstProbe(Stored(filler), index.key, index.bits);
        if (CountListedWordAt(index, position, list.texts, list.counts, Stored(filler)))
            CountListedWord(index, list.texts, list.counts, Stored(filler));
    }
    Add(table, "brandnew");

    EXPECT_EQ(table->uniqueWords, WORD_TABLE_CAPACITY);
    EXPECT_EQ(table->words[0].text, one);
    EXPECT_EQ(table->words[0].count, 52);
    EXPECT_EQ(table->words[1].text, other);
    EXPECT_EQ(table->words[1].count, 52);
    for (int i = 2; i < WORD_TABLE_CAPACITY; ++i) ASSERT_EQ(table->words[i].count, 2) << table->words[i].text;
    EXPECT_EQ(FindListedWord(table.index, list, Stored("brandnew")), 0u);
}

// The table as a plain linear search over the used slots: the reference
// behaviour that the hash index must reproduce exactly.
struct LinearTable {
    std::vector<std::pair<std::string, Count>> entries;
    void Add(const std::string& word) {
        if (word.empty()) return;
        const std::string stored = word.substr(0, MAX_WORD_LENGTH);
        for (auto& entry : entries)
            if (entry.first == stored) {
                ++entry.second;
                return;
            }
        if (entries.size() < static_cast<std::size_t>(WORD_TABLE_CAPACITY)) entries.emplace_back(stored, 1);
    }
};

class WordTableDifferential : public ::testing::TestWithParam<int> {};

TEST_P(WordTableDifferential, IndexMatchesLinearSearch) {
    const int vocabulary = GetParam();
    std::mt19937 random(static_cast<unsigned>(vocabulary) * 7919u + 17u);
    std::uniform_int_distribution<int> pick(0, vocabulary - 1);
    std::uniform_int_distribution<int> letter('a', 'z');
    std::vector<std::string> words;
    for (int i = 0; i < vocabulary; ++i) {
        std::string word;
        const int length = 1 + static_cast<int>(random() % 24);  // some beyond 19
        for (int k = 0; k < length; ++k) word.push_back(static_cast<char>(letter(random)));
        words.push_back(word);
    }
    auto stats = FreshTable();
    LinearTable reference;
    for (int n = 0; n < 20000; ++n) {
        const std::string& word = words[static_cast<std::size_t>(pick(random))];
        Add(stats, word.c_str());
        reference.Add(word);
    }
    ASSERT_EQ(stats->uniqueWords, static_cast<Count>(reference.entries.size()));
    for (std::size_t i = 0; i < reference.entries.size(); ++i) {
        EXPECT_EQ(stats->words[i].text, reference.entries[i].first) << "slot " << i;
        EXPECT_EQ(stats->words[i].count, reference.entries[i].second) << "slot " << i;
    }
}

// Vocabularies below, at and well beyond the table's capacity.
INSTANTIATE_TEST_SUITE_P(Vocabularies, WordTableDifferential, ::testing::Values(5, 300, 1000, 1200, 5000));

}  // namespace
}  // namespace textfilecheck
