// The counting of a batch of words through a full word list, each way the
// build holds (the portable loop and, where the processor runs it, the AVX2
// loop that the AVX2 and AVX-512 scans share), against the whole search
// word by word. The batches are of every length around the loops' steps of
// four and up to a full batch, and mix listed words, listed words that
// their first entry does not hold (probed past, among them long words equal
// in their first sixteen letters), unlisted words at free entries, and
// unlisted words whose first entry holds another word, probed past or not.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "scan/batch_vectors.h"
#include "scan/block_scratch.h"
#include "scan/instruction_sets.h"
#include "scan/word_loops.h"
#include "scan/word_sink.h"
#include "scan/word_table.h"

namespace textfilecheck {
namespace {

StoredText Stored(const std::string& word) {
    char stored[STORED_TEXT_SIZE] = {};
    std::copy_n(word.begin(), std::min(word.size(), static_cast<std::size_t>(MAX_WORD_LENGTH)), stored);
    return LoadStoredText(stored);
}

BatchedWord Batched(const std::string& word) {
    const StoredText text = Stored(word);
    return BatchedWord{text.first, text.second, text.last, {0, 0, 0}};
}

// A word of letters for number: its digits in base 26, after prefix.
std::string Lettered(const std::string& prefix, unsigned number, std::size_t digits) {
    std::string word = prefix;
    for (std::size_t digit = 0; digit < digits; ++digit, number /= 26) word += static_cast<char>('a' + number % 26);
    return word;
}

// A full list, as the scan holds it once the list has filled: its index,
// rebuilt by counts under the key it chose, and the words it holds, sorted
// by what their first entry says of them.
struct FullList {
    std::unique_ptr<std::uint16_t[]> entries = std::make_unique<std::uint16_t[]>(WORD_INDEX_SIZE);
    std::unique_ptr<WordList> list = std::make_unique<WordList>();
    WordIndex index{entries.get(), WORD_INDEX_BITS};
    std::vector<std::string> heldAtFirstEntry;  // listed, at their first entry
    std::vector<std::string> probedPast;        // listed, past their first entry
    std::vector<std::string> atFreeEntry;       // unlisted, first entry free
    std::vector<std::string> besideListed;      // unlisted, first entry another word's, not probed past
    std::vector<std::string> besideProbedPast;  // unlisted, first entry another word's, probed past

    FullList() {
        ClearWordTable(index, *list);
        // Long words equal in their first sixteen letters share a first
        // entry under every key; listed first and counted most, they are
        // entered first when the index is rebuilt, and all but one of them
        // go past it.
        std::vector<std::string> listed;
        for (unsigned ending = 0; ending < 4; ++ending) listed.push_back(Lettered("abcdefghijklmnop", ending, 4));
        for (unsigned number = 0; listed.size() < static_cast<std::size_t>(WORD_TABLE_CAPACITY); ++number)
            listed.push_back(Lettered("", number * 7919u, 2 + number % 9));
        // Counts that fall with the first-seen order, so that the rebuilt
        // index enters the words in an order of its own.
        for (std::size_t word = 0; word < listed.size(); ++word)
            for (std::size_t time = 0; time <= (word * 37) % 5; ++time) CountWord(index, *list, Stored(listed[word]));
        index.key = list->key;
        for (const std::string& word : listed) {
            const unsigned entry = entries[FirstProbe(Stored(word), index.key, index.bits)];
            (SameText(TextAt(list->texts, entry), Stored(word)) ? heldAtFirstEntry : probedPast).push_back(word);
        }
        for (unsigned ending = 4; ending < 8; ++ending)
            besideProbedPast.push_back(Lettered("abcdefghijklmnop", ending, 4));
        for (unsigned number = 0;
             number < 400000 && (atFreeEntry.size() < 64 || besideListed.size() < 64 || besideProbedPast.size() < 64);
             ++number) {
            const std::string word = Lettered("q", number, 3 + number % 8);
            if (FindListedWord(index, *list, Stored(word)) != 0) continue;
            const unsigned entry = entries[FirstProbe(Stored(word), index.key, index.bits)];
            std::vector<std::string>& kind = entry == 0                                   ? atFreeEntry
                                             : TextAt(list->texts, entry).probedPast != 0 ? besideProbedPast
                                                                                          : besideListed;
            if (kind.size() < 64) kind.push_back(word);
        }
    }

    WordSink CountingInto(Count* counts) const {
        return WordSink{WordMode::Count, index, list.get(), counts, list->texts};
    }
};

// Counts the words of a batch as the whole search does, one by one.
void CountOneByOne(const FullList& table, const std::vector<std::string>& words, std::vector<Count>& counts) {
    for (const std::string& word : words) {
        const std::size_t slot = FindListedWord(table.index, *table.list, Stored(word));
        if (slot != 0) ++counts[slot];
    }
}

using BatchCounter = void (*)(const BatchedWord* begin, const BatchedWord* end, const WordSink& sink);

struct CountingWay {
    const char* name;
    BatchCounter count;
};

std::vector<CountingWay> WaysThisProcessorRuns() {
    std::vector<CountingWay> ways{{"portable", &CountBatch}};
#if defined(TEXTFILECHECK_HAS_AVX2_SCANNER)
    if (ProcessorRunsAvx2()) ways.push_back({"avx2", &CountBatchAvx2});
#endif
    return ways;
}

const FullList& SharedList() {
    static const FullList table;
    return table;
}

TEST(BatchCount, TheListHasEveryKindOfWord) {
    const FullList& table = SharedList();
    EXPECT_EQ(table.list->size, static_cast<std::size_t>(WORD_TABLE_CAPACITY));
    // Three of the four long words equal in sixteen letters, at least.
    EXPECT_GE(table.probedPast.size(), 3u);
    EXPECT_EQ(table.atFreeEntry.size(), 64u);
    EXPECT_EQ(table.besideListed.size(), 64u);
    EXPECT_EQ(table.besideProbedPast.size(), 64u);
}

struct BatchCase {
    const char* name;
    std::vector<std::string> words;
};

std::vector<BatchCase> BatchCases(const FullList& table) {
    const std::vector<const std::vector<std::string>*> kinds{
        &table.heldAtFirstEntry, &table.probedPast, &table.atFreeEntry, &table.besideListed, &table.besideProbedPast};
    std::mt19937 random(26);
    auto mixed = [&](std::size_t length) {
        std::vector<std::string> words;
        for (std::size_t word = 0; word < length; ++word) {
            const std::vector<std::string>& kind = *kinds[random() % kinds.size()];
            words.push_back(kind[random() % kind.size()]);
        }
        return words;
    };
    std::vector<BatchCase> cases;
    cases.push_back({"empty", {}});
    for (std::size_t length : {1, 2, 3, 4, 5, 6, 7, 8, 9, 15, 16, 17}) cases.push_back({"mixed", mixed(length)});
    cases.push_back({"full batch of mixed words", mixed(WORD_BATCH_SIZE)});
    cases.push_back({"one word probed past", {table.probedPast.front()}});
    cases.push_back({"one word beside a word probed past", {table.besideProbedPast.front()}});
    cases.push_back({"probed past, last after a step of four",
                     {table.heldAtFirstEntry[0], table.atFreeEntry[0], table.besideListed[0], table.heldAtFirstEntry[2],
                      table.probedPast.back()}});
    // The same word many times over, as the most frequent words come.
    cases.push_back({"one word throughout", std::vector<std::string>(WORD_BATCH_SIZE, table.heldAtFirstEntry[1])});
    std::vector<std::string> longWords;
    for (unsigned ending = 0; ending < 8; ++ending) longWords.push_back(Lettered("abcdefghijklmnop", ending, 4));
    cases.push_back({"long words equal in sixteen letters", longWords});
    return cases;
}

TEST(BatchCount, EveryWayCountsAsTheWholeSearch) {
    const FullList& table = SharedList();
    for (const BatchCase& batchCase : BatchCases(table)) {
        std::vector<Count> expected(table.list->counts, table.list->counts + WORD_TABLE_CAPACITY + 1);
        CountOneByOne(table, batchCase.words, expected);
        std::vector<BatchedWord> batch;
        for (const std::string& word : batchCase.words) batch.push_back(Batched(word));
        for (const CountingWay& way : WaysThisProcessorRuns()) {
            SCOPED_TRACE(std::string(batchCase.name) + ", " + std::to_string(batchCase.words.size()) + " words, " +
                         way.name);
            std::vector<Count> counts(table.list->counts, table.list->counts + WORD_TABLE_CAPACITY + 1);
            way.count(batch.data(), batch.data() + batch.size(), table.CountingInto(counts.data()));
            // Slot 0 takes the additions of the words no slot holds.
            for (std::size_t slot = 1; slot < counts.size(); ++slot)
                ASSERT_EQ(counts[slot], expected[slot]) << "slot " << slot;
        }
    }
}

}  // namespace
}  // namespace textfilecheck
