// Random texts for differential tests: words drawn from a vocabulary of
// random words, joined by random separators. The same shape and seed give
// the same bytes on every platform (std::mt19937 is fixed by the standard).
#ifndef TEXTFILECHECK_TESTS_RANDOM_TEXT_H
#define TEXTFILECHECK_TESTS_RANDOM_TEXT_H

#include <cstddef>
#include <ostream>
#include <string>
#include <vector>

namespace textfilecheck::testing {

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

inline void PrintTo(const InputShape& shape, std::ostream* os) { *os << shape.name; }

// At least shape.size bytes of text made from seed.
std::string MakeInput(const InputShape& shape, unsigned seed);

// The shapes the differential tests draw from: English-like text, more
// distinct words than the word table holds, long words and lines, other
// bytes inside words, NULs and control bytes, every punctuation mark.
const std::vector<InputShape>& DifferentialShapes();

}  // namespace textfilecheck::testing

#endif
