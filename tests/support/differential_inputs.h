// The random and systematic inputs on which the scanner is compared with the
// reference scan (the random texts of random_text.h and those below), made
// here once so that the WebAssembly build's reports can be compared with the
// native ones on exactly the same bytes (differential_inputs_main.cpp writes
// them out as files).
#ifndef TEXTFILECHECK_TESTS_DIFFERENTIAL_INPUTS_H
#define TEXTFILECHECK_TESTS_DIFFERENTIAL_INPUTS_H

#include <string>
#include <vector>

#include "support/random_text.h"

namespace textfilecheck::testing {

// Five blocks of 50000 to 99999 random bytes, from one generator.
std::vector<std::string> RandomByteInputs();

// Words of every length up to a whole piece at every position of a 64-byte
// group, plain and with an "other" byte first, last or at a window's edge.
std::string WordsOfEveryLengthAtEveryOffset();

// The same after 1000 distinct words, so that they meet a full table, with
// the table's own words among them.
std::string WordsOfEveryLengthAtEveryOffsetPastAFullTable();

struct NamedInput {
    std::string name;
    std::string bytes;
};

// Every input above by a file name: each shape with seeds 1 to 3, the
// random bytes and the words of every length.
std::vector<NamedInput> DifferentialInputs();

}  // namespace textfilecheck::testing

#endif
