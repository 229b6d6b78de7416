// The scanner against a plain model of it: one fgets(buffer, 80, stream) call
// per piece and one decision per byte, every counter kept directly and the
// word table searched linearly. Random inputs mix words, separators, NULs,
// bytes above 127 and lines longer than a piece, so that every shortcut the
// real scanner takes (word runs, the histogram, the hash index) is checked
// against the slow way of getting the same figures.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <ostream>
#include <random>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "scan/character_ranking.h"
#include "scan/piece_reader.h"
#include "support/scan_helpers.h"

namespace textfilecheck {
namespace {

using testing::ScanBytes;

struct ModelScan {
    TextStatistics stats;
    std::vector<std::pair<std::string, Count>> words;
    bool inWord = false;
    std::string word;        // stored characters, at most 19
    Count wordLength = 0;    // letters and digits, not capped
    Count shortestWord = 0;  // of the words with a length, once sawWord
    bool sawWord = false;

    ModelScan() { ResetStatistics(stats); }

    void EndWord() {
        if (!inWord) return;
        inWord = false;
        ++stats.totalWords;
        if (wordLength == 0) return;
        if (wordLength > stats.longestWord) stats.longestWord = wordLength;
        if (!sawWord || wordLength < shortestWord) shortestWord = wordLength;
        sawWord = true;
        for (auto& entry : words)
            if (entry.first == word) {
                ++entry.second;
                return;
            }
        if (words.size() < static_cast<std::size_t>(WORD_TABLE_CAPACITY)) words.emplace_back(word, 1);
    }

    void StartWordIfNone() {
        if (inWord) return;
        inWord = true;
        word.clear();
        wordLength = 0;
    }

    void Punctuation(char c) {
        switch (c) {
        case '.': ++stats.periodCount; break;
        case ',': ++stats.commaCount; break;
        case ';': ++stats.semicolonCount; break;
        case ':': ++stats.colonCount; break;
        case '?': ++stats.questionCount; break;
        case '!': ++stats.exclamationCount; break;
        case '\'': ++stats.apostropheCount; break;
        case '"': ++stats.quoteCount; break;
        case '-': ++stats.hyphenCount; break;
        case '(': ++stats.openParenCount; break;
        case ')': ++stats.closeParenCount; break;
        case '[': ++stats.openBracketCount; break;
        case ']': ++stats.closeBracketCount; break;
        case '{': ++stats.openBraceCount; break;
        case '}': ++stats.closeBraceCount; break;
        default: break;
        }
    }

    // One piece as fgets left it: examined up to its zero byte.
    void Piece(const char* piece) {
        bool content = false;
        for (Count position = 0; piece[position] != '\0'; ++position) {
            const char c = piece[position];
            ++stats.totalCharsWithSpaces;
            if (c == '\n') {
                EndWord();
                ++stats.totalLines;
                if (!content) {
                    ++stats.blankLines;
                } else {
                    if (position > stats.longestLine) stats.longestLine = position;
                    if (position < stats.shortestLine) stats.shortestLine = position;
                }
                return;
            }
            if (c == ' ' || c == '\t' || c == '\v' || c == '\f' || c == '\r') {
                ++stats.whitespaceCount;
                ++(c == '\t' ? stats.tabCount : stats.spaceCount);
                EndWord();
                continue;
            }
            content = true;
            ++stats.totalChars;
            ++stats.charFrequency[static_cast<unsigned char>(c)];
            const bool upper = c >= 'A' && c <= 'Z';
            const bool lower = c >= 'a' && c <= 'z';
            const bool digit = c >= '0' && c <= '9';
            if (upper || lower || digit) {
                ++stats.wordChars;
                if (digit) {
                    ++stats.digitCount;
                } else {
                    ++(upper ? stats.upperCount : stats.lowerCount);
                    const char folded = static_cast<char>(upper ? c - 'A' + 'a' : c);
                    ++(std::strchr("aeiou", folded) != nullptr ? stats.vowelCount : stats.consonantCount);
                }
                StartWordIfNone();
                if (wordLength < MAX_WORD_LENGTH) word.push_back(static_cast<char>(upper ? c - 'A' + 'a' : c));
                ++wordLength;
                continue;
            }
            ++stats.specialCount;
            if (std::strchr(".,;:?!'\"-()[]{}", c) != nullptr) {
                if (c == '\'' && inWord) ++stats.contractionCount;
                Punctuation(c);
                EndWord();
            } else {
                StartWordIfNone();
            }
        }
        if (content) {
            EndWord();
            ++stats.totalLines;
        }
    }

    void Finish() {
        stats.totalSentences = stats.periodCount + stats.questionCount + stats.exclamationCount;
        stats.bracketCount = stats.openParenCount + stats.closeParenCount + stats.openBracketCount +
                             stats.closeBracketCount + stats.openBraceCount + stats.closeBraceCount;
        if (stats.totalLines > stats.blankLines) stats.totalParagraphs = stats.blankLines + 1;
        if (stats.totalSentences == 0 && stats.totalWords > 0) stats.totalSentences = 1;
        if (stats.shortestLine == SHORTEST_LINE_START) stats.shortestLine = 0;
        stats.shortestWord = sawWord ? shortestWord : 0;
        stats.uniqueWords = static_cast<Count>(words.size());
        RankCharacters(stats);
    }
};

std::unique_ptr<ModelScan> ScanByModel(const std::string& bytes) {
    auto model = std::make_unique<ModelScan>();
    std::FILE* stream = std::tmpfile();
    if (stream == nullptr) throw std::runtime_error("tmpfile failed");
    std::fwrite(bytes.data(), 1, bytes.size(), stream);
    std::rewind(stream);
    char buffer[LINE_BUFFER_SIZE];
    while (std::fgets(buffer, static_cast<int>(LINE_BUFFER_SIZE), stream) != nullptr) model->Piece(buffer);
    std::fclose(stream);
    model->Finish();
    return model;
}

struct Field {
    const char* name;
    Count TextStatistics::*member;
};
#define FIELD(name) \
    Field { #name, &TextStatistics::name }

constexpr Field kFields[] = {
    FIELD(totalLines),       FIELD(totalWords),        FIELD(totalChars),       FIELD(totalCharsWithSpaces),
    FIELD(totalSentences),   FIELD(totalParagraphs),   FIELD(digitCount),       FIELD(vowelCount),
    FIELD(consonantCount),   FIELD(whitespaceCount),   FIELD(specialCount),     FIELD(upperCount),
    FIELD(lowerCount),       FIELD(longestLine),       FIELD(shortestLine),     FIELD(wordChars),
    FIELD(blankLines),       FIELD(periodCount),       FIELD(commaCount),       FIELD(semicolonCount),
    FIELD(colonCount),       FIELD(questionCount),     FIELD(exclamationCount), FIELD(apostropheCount),
    FIELD(quoteCount),       FIELD(hyphenCount),       FIELD(openParenCount),   FIELD(closeParenCount),
    FIELD(openBracketCount), FIELD(closeBracketCount), FIELD(openBraceCount),   FIELD(closeBraceCount),
    FIELD(longestWord),      FIELD(shortestWord),      FIELD(contractionCount), FIELD(tabCount),
    FIELD(spaceCount),       FIELD(bracketCount),      FIELD(uniqueWords),
};

void ExpectSameScan(const std::string& bytes) {
    const auto stats = ScanBytes(bytes);
    const auto model = ScanByModel(bytes);
    for (const Field& field : kFields)
        EXPECT_EQ(stats.get()->*field.member, model->stats.*field.member) << "field " << field.name;
    for (int value = 0; value < BYTE_VALUES; ++value)
        EXPECT_EQ(stats->charFrequency[value], model->stats.charFrequency[value]) << "byte " << value;
    for (int slot = 0; slot < RANKING_SIZE; ++slot) {
        EXPECT_EQ(stats->topChars[slot], model->stats.topChars[slot]) << "rank " << slot;
        EXPECT_EQ(stats->topCharCounts[slot], model->stats.topCharCounts[slot]) << "rank " << slot;
    }
    EXPECT_EQ(stats->rankedChars, model->stats.rankedChars);
    ASSERT_EQ(stats->uniqueWords, static_cast<Count>(model->words.size()));
    for (std::size_t i = 0; i < model->words.size(); ++i) {
        EXPECT_EQ(stats->words[i].text, model->words[i].first) << "slot " << i;
        EXPECT_EQ(stats->words[i].count, model->words[i].second) << "slot " << i;
    }
}

// How a random input is put together: the bytes that words and separators
// are drawn from, how many distinct words there are and how long they get.
struct InputShape {
    const char* name;
    std::string wordBytes;
    std::string separatorBytes;
    int vocabulary;
    int longestWord;
    std::size_t size;
};

std::string MakeInput(const InputShape& shape, unsigned seed) {
    std::mt19937 random(seed);
    std::vector<std::string> vocabulary;
    for (int i = 0; i < shape.vocabulary; ++i) {
        std::string word;
        const int length = 1 + static_cast<int>(random() % static_cast<unsigned>(shape.longestWord));
        for (int k = 0; k < length; ++k) word.push_back(shape.wordBytes[random() % shape.wordBytes.size()]);
        vocabulary.push_back(word);
    }
    std::string text;
    while (text.size() < shape.size) {
        text += vocabulary[random() % vocabulary.size()];
        const int separators = 1 + static_cast<int>(random() % 3);
        for (int k = 0; k < separators; ++k)
            text.push_back(shape.separatorBytes[random() % shape.separatorBytes.size()]);
    }
    return text;
}

void PrintTo(const InputShape& shape, std::ostream* os) { *os << shape.name; }

const std::vector<InputShape>& Shapes() {
    using namespace std::string_literals;
    static const std::vector<InputShape> shapes = {
        {"EnglishLike", "etaoinshrdlucmfwypvbgkqjxzETAOIN", "   \n.,'", 300, 9, 200000},
        {"BeyondTableCapacity", "abcdefghijklmnopqrstuvwxyz0123456789", " \n-", 5000, 8, 300000},
        {"LongWordsAndLines", "abcXYZ09", " ", 50, 90, 100000},
        {"OtherBytesInsideWords", "ab\x80\xff#@~^", " \t\n'", 200, 12, 100000},
        {"NulsAndControlBytes", "abc\x01\x7f", "\0\n \r\v\f'"s, 100, 10, 100000},
        {"EveryPunctuationMark", "Aa1", ".,;:?!'\"-()[]{}\n \t", 20, 4, 100000},
        {"NewlinesOnly", "x", "\n\n\n\n ", 1, 1, 20000},
    };
    return shapes;
}

class ScanTextDifferential : public ::testing::TestWithParam<InputShape> {};

TEST_P(ScanTextDifferential, MatchesPlainModel) {
    for (unsigned seed = 1; seed <= 3; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        ExpectSameScan(MakeInput(GetParam(), seed));
    }
}

INSTANTIATE_TEST_SUITE_P(Shapes, ScanTextDifferential, ::testing::ValuesIn(Shapes()),
                         [](const ::testing::TestParamInfo<InputShape>& info) { return std::string(info.param.name); });

TEST(ScanTextDifferential, MatchesPlainModelOnRandomBytes) {
    std::mt19937 random(2024);
    for (int round = 0; round < 5; ++round) {
        std::string bytes(50000 + random() % 50000, '\0');
        for (char& byte : bytes) byte = static_cast<char>(random() & 0xFF);
        SCOPED_TRACE("round " + std::to_string(round));
        ExpectSameScan(bytes);
    }
}

}  // namespace
}  // namespace textfilecheck
