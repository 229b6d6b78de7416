#include "support/differential_inputs.h"

#include <random>

namespace textfilecheck::testing {

std::vector<std::string> RandomByteInputs() {
    std::mt19937 random(2024);
    std::vector<std::string> inputs;
    for (int round = 0; round < 5; ++round) {
        std::string bytes(50000 + random() % 50000, '\0');
        for (char& byte : bytes) byte = static_cast<char>(random() & 0xFF);
        inputs.push_back(bytes);
    }
    return inputs;
}

// The word loop measures a run with one window of mask bits from its start
// and takes runs that reach the window's end (55 to 57 bytes), runs with an
// "other" byte, and runs cut at a piece end another way: every length up to
// a whole piece, at every position in a 64-byte group, plain and with an
// "other" byte first, last or at the window's edge, and across block ends.
std::string WordsOfEveryLengthAtEveryOffset() {
    std::string text;
    for (std::size_t length = 1; length <= 79; ++length)
        for (std::size_t offset = 0; offset < 64; ++offset) {
            std::string word;
            for (std::size_t k = 0; k < length; ++k) word.push_back("aBc9XyZ0"[(k + offset) % 8]);
            text += std::string(offset, ' ') + word + (offset % 3 == 0 ? "\n" : " ");
            for (const std::size_t at : {std::size_t{0}, length - 1, std::size_t{55}, std::size_t{56}})
                if (at < length) {
                    std::string mixed = word;
                    mixed[at] = '#';
                    text += std::string(offset % 5, ' ') + mixed + "\n";
                }
        }
    return text;
}

std::string WordsOfEveryLengthAtEveryOffsetPastAFullTable() {
    std::string fill;
    for (int word = 0; word < 1000; ++word) fill += "fill" + std::to_string(word) + (word % 9 == 0 ? "\n" : " ");
    const std::string words = WordsOfEveryLengthAtEveryOffset();
    std::string text = fill;
    for (std::size_t at = 0; at < words.size(); at += 4000) text += words.substr(at, 4000) + " fill7 aBc9X fill999\n";
    return text;
}

std::vector<NamedInput> DifferentialInputs() {
    std::vector<NamedInput> inputs;
    for (const InputShape& shape : DifferentialShapes())
        for (unsigned seed = 1; seed <= 3; ++seed)
            inputs.push_back({std::string(shape.name) + "-" + std::to_string(seed) + ".txt", MakeInput(shape, seed)});
    const std::vector<std::string> random = RandomByteInputs();
    for (std::size_t round = 0; round < random.size(); ++round)
        inputs.push_back({"RandomBytes-" + std::to_string(round) + ".bin", random[round]});
    inputs.push_back({"WordsOfEveryLengthAtEveryOffset.txt", WordsOfEveryLengthAtEveryOffset()});
    inputs.push_back(
        {"WordsOfEveryLengthAtEveryOffsetPastAFullTable.txt", WordsOfEveryLengthAtEveryOffsetPastAFullTable()});
    return inputs;
}

}  // namespace textfilecheck::testing
