// Every classifier this build holds and this processor runs against the
// portable reference, and every one against the definition of the classes:
// the counted marks' table, whitespace and NUL.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "scan/block_classifier.h"
#include "scan/character_classes.h"
#include "scan/counted_marks.h"
#include "scan/scanner_table.h"
#include "support/scan_helpers.h"

namespace textfilecheck {
namespace {

// The classifiers of every scanner record this processor runs.
std::vector<const Scanner*> Scanners() { return testing::RunnableScannerList(); }

// The masks of bytes, padded with spaces to whole groups, and whether the
// classifier found a NUL among them.
struct Classified {
    std::vector<ClassMasks> masks;
    bool nul;
};

Classified ClassifyWithNul(BlockClassifier classify, const std::string& bytes) {
    const std::size_t groups = (bytes.size() + GROUP_BYTES - 1) / GROUP_BYTES;
    std::string padded = bytes;
    padded.resize(groups * GROUP_BYTES, ' ');
    Classified result{std::vector<ClassMasks>(groups), false};
    result.nul = classify(reinterpret_cast<const unsigned char*>(padded.data()), groups, result.masks.data());
    return result;
}

std::vector<ClassMasks> Classify(BlockClassifier classify, const std::string& bytes) {
    return ClassifyWithNul(classify, bytes).masks;
}

bool Bit(std::uint64_t mask, std::size_t position) { return ((mask >> position) & 1u) != 0; }

std::string EveryByteValue() {
    std::string bytes;
    for (int value = 0; value < 256; ++value) bytes.push_back(static_cast<char>(value));
    return bytes;
}

class EveryClassifier : public ::testing::TestWithParam<const Scanner*> {};

// Each byte value on its own, against what the classes say it is: a word
// byte unless it is whitespace, NUL or one of the counted marks.
TEST_P(EveryClassifier, ClassifiesEveryByteValueByDefinition) {
    const std::vector<ClassMasks> masks = Classify(GetParam()->classify, EveryByteValue());
    ASSERT_EQ(masks.size(), 4u);
    for (int value = 0; value < 256; ++value) {
        const auto byte = static_cast<unsigned char>(value);
        const ClassMasks& group = masks[static_cast<std::size_t>(value) / GROUP_BYTES];
        const std::size_t bit = static_cast<std::size_t>(value) % GROUP_BYTES;
        const bool separator = byte == 0 || IsAsciiSpace(byte) || IsCountedMark(byte);
        const bool alphanumeric = IsAsciiLetter(byte) || IsAsciiDigit(byte);
        SCOPED_TRACE("byte " + std::to_string(value));
        EXPECT_EQ(Bit(group.word, bit), !separator);
        EXPECT_EQ(Bit(group.other, bit), !separator && !alphanumeric);
        EXPECT_EQ(Bit(group.apostrophe, bit), byte == '\'');
        EXPECT_EQ(Bit(group.newline, bit), byte == '\n');
        EXPECT_EQ(Bit(group.visible, bit), byte != 0 && !IsAsciiSpace(byte));
    }
}

// Whether the bytes hold a NUL: none, one at each position of a block of
// three groups (where the vector classifiers keep it in one lane of their
// accumulator), and bytes of every other value, 128 to 255 among them,
// that a test for a NUL must not take for one.
TEST_P(EveryClassifier, TellsWhetherTheBytesHoldANul) {
    std::string bytes = EveryByteValue().substr(1);
    while (bytes.size() < 3 * GROUP_BYTES) bytes += EveryByteValue().substr(1, 3 * GROUP_BYTES - bytes.size());
    EXPECT_FALSE(ClassifyWithNul(GetParam()->classify, bytes).nul);
    for (std::size_t position = 0; position < bytes.size(); ++position) {
        SCOPED_TRACE("a NUL at " + std::to_string(position));
        std::string withNul = bytes;
        withNul[position] = '\0';
        EXPECT_TRUE(ClassifyWithNul(GetParam()->classify, withNul).nul);
        EXPECT_TRUE(ClassifyWithNul(ClassifyBlockPortable, withNul).nul);
    }
    EXPECT_TRUE(ClassifyWithNul(GetParam()->classify, std::string(1, '\0')).nul);
}

// Mixed pieces: every length 1 to 79 with a NUL at each position (and
// none), each counted mark between words, at several alignments.
std::string MixedPieces() {
    const std::string alphabet = std::string("aZ09 \t\r\v\f'#\x80\xff-.") + '\0';
    std::mt19937 random(12);
    std::string bytes;
    for (std::size_t length = 1; length <= 79; ++length)
        for (std::size_t nul = 0; nul <= length; ++nul) {
            std::string piece;
            for (std::size_t k = 0; k < length; ++k) piece.push_back(alphabet[random() % alphabet.size()]);
            if (nul < length) piece[nul] = '\0';
            bytes += piece + '\n';
        }
    for (const CountedMark& mark : COUNTED_MARKS)
        bytes += std::string("word") + static_cast<char>(mark.byte) + "Word\n";
    return bytes;
}

TEST_P(EveryClassifier, GivesTheReferenceMasksOnMixedPieces) {
    const std::string pieces = MixedPieces();
    for (std::size_t offset = 0; offset < 4; ++offset) {
        SCOPED_TRACE("offset " + std::to_string(offset));
        const std::string bytes = pieces.substr(offset);
        const Classified referenceResult = ClassifyWithNul(ClassifyBlockPortable, bytes);
        const Classified result = ClassifyWithNul(GetParam()->classify, bytes);
        const std::vector<ClassMasks>& reference = referenceResult.masks;
        const std::vector<ClassMasks>& masks = result.masks;
        EXPECT_EQ(result.nul, referenceResult.nul);
        ASSERT_EQ(masks.size(), reference.size());
        for (std::size_t group = 0; group < masks.size(); ++group) {
            SCOPED_TRACE("group " + std::to_string(group));
            EXPECT_EQ(masks[group].word, reference[group].word);
            EXPECT_EQ(masks[group].other, reference[group].other);
            EXPECT_EQ(masks[group].apostrophe, reference[group].apostrophe);
            EXPECT_EQ(masks[group].newline, reference[group].newline);
            EXPECT_EQ(masks[group].visible, reference[group].visible);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Classifiers, EveryClassifier, ::testing::ValuesIn(Scanners()),
                         [](const ::testing::TestParamInfo<const Scanner*>& info) {
                             return std::string(info.param->name);
                         });

// The build holds the vector records its target promises, so that the
// tests above do not pass by testing the portable one alone, and a call
// takes the fastest of them.
TEST(ScannerTable, HoldsTheTargetsVectorRecords) {
    const std::vector<const Scanner*> list = Scanners();
    ASSERT_FALSE(list.empty());
    EXPECT_STREQ(list.front()->name, "portable");
#if defined(TEXTFILECHECK_HAS_SSE2_SCANNER)
    ASSERT_GE(list.size(), 2u);
    EXPECT_STREQ(list[1]->name, "sse2");
#elif defined(TEXTFILECHECK_HAS_NEON_SCANNER)
    EXPECT_STREQ(list.back()->name, "neon");
#endif
#if defined(TEXTFILECHECK_HAS_AVX2_SCANNER)
    if (ProcessorRunsAvx2() && !ProcessorRunsAvx512()) {
        EXPECT_STREQ(list.back()->name, "avx2");
    }
    if (ProcessorRunsAvx512()) {
        EXPECT_STREQ(list.back()->name, "avx512");
        EXPECT_STREQ(list[list.size() - 2]->name, "avx2");
    }
#endif
    EXPECT_EQ(&ScannerForThisProcessor(), list.back());
}

// Tests and the benchmark choose a record by name: every runnable one is
// found, and no other.
TEST(ScannerTable, FindsEachRunnableRecordByName) {
    for (const Scanner* scanner : Scanners()) EXPECT_EQ(FindScanner(scanner->name), scanner);
    EXPECT_EQ(FindScanner("mmx"), nullptr);
    EXPECT_EQ(FindScanner(""), nullptr);
#if !defined(TEXTFILECHECK_HAS_NEON_SCANNER)
    EXPECT_EQ(FindScanner("neon"), nullptr);
#endif
}

}  // namespace
}  // namespace textfilecheck
