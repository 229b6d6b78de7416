/*
 * Builds repeatable random texts from a shape and a seed, and holds the table of shapes. The
 * vocabulary is drawn first and the text is then assembled from it, so one generator serves both
 * and an added or moved draw changes all bytes after it.
 */
#include "support/random_text.h"

#include <random>

namespace textfilecheck::testing {

std::string MakeInput(const InputShape& shape, unsigned seed) {
    std::mt19937 random(seed);
    std::vector<std::string> vocabulary;
    for (int i = 0; i < shape.vocabulary; ++i) {
        std::string word;
        // Plain remainders are used because the standard fixes the generator's output but not that
        // of its distributions.
        const int length = 1 + static_cast<int>(random() % static_cast<unsigned>(shape.longestWord));
        for (int k = 0; k < length; ++k) word.push_back(shape.wordBytes[random() % shape.wordBytes.size()]);
        vocabulary.push_back(word);
    }
    std::string text;
    // Whole words and separators are appended, so the text can run slightly past the size.
    while (text.size() < shape.size) {
        text += vocabulary[random() % vocabulary.size()];
        const int separators = 1 + static_cast<int>(random() % 3);
        for (int k = 0; k < separators; ++k)
            text.push_back(shape.separatorBytes[random() % shape.separatorBytes.size()]);
    }
    return text;
}

const std::vector<InputShape>& DifferentialShapes() {
    using namespace std::string_literals;
    // The s suffix keeps the zero byte in the separators; a plain literal would end there and
    // leave none. Repeating a byte raises its odds: a space is drawn 3 times in 7 for EnglishLike.
    static const std::vector<InputShape> shapes = {
        {"EnglishLike", "etaoinshrdlucmfwypvbgkqjxzETAOIN", "   \n.,'", 300, 9, 200000},
        {"BeyondTableCapacity", "abcdefghijklmnopqrstuvwxyz0123456789", " \n-", 5000, 8, 300000},
        {"LongWordsAndLines", "abcXYZ09", " ", 50, 90, 100000},
        {"OtherBytesInsideWords", "ab\x80\xff#@~^", " \t\n'", 200, 12, 100000},
        {"NulsAndControlBytes", "abc\x01\x7f", "\0\n \r\v\f'"s, 100, 10, 100000},
        {"EveryPunctuationMark", "Aa1", ".,;:?!'\"-()[]{}\n \t", 20, 4, 100000},
        {"NewlinesOnly", "x", "\n\n\n\n ", 1, 1, 20000},
        // The same kinds of words past the first 1000 distinct ones, which
        // are counted through the full table in batches.
        {"LongWordsBeyondTableCapacity", "abcXYZ09", " \n", 3000, 90, 300000},
        {"OtherBytesBeyondTableCapacity", "ab\x80\xff#@~^", " \t\n'", 3000, 12, 300000},
        {"NulsBeyondTableCapacity", "abc\x01\x7f", "\0\n \r'"s, 3000, 10, 300000},
    };
    return shapes;
}

}  // namespace textfilecheck::testing
