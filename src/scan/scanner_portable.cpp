// The portable scanner: the reference classifier, every byte's classes
// from one table of 256 entries built from the byte classes, one byte at a
// time; and the block scan in portable code, which the SSE2 and NEON
// records share.
#include <array>

#include "scan/block_classifier.h"
#include "scan/block_scan_body.h"
#include "scan/block_scanner.h"
#include "scan/character_classes.h"

namespace textfilecheck {

namespace {

// Each flag is a bit of its own because one byte can be in several classes: a letter carries word
// and visible, 1 + 16 = 17.
constexpr std::uint8_t WORD_FLAG = 1;
constexpr std::uint8_t OTHER_FLAG = 2;
constexpr std::uint8_t APOSTROPHE_FLAG = 4;
constexpr std::uint8_t NEWLINE_FLAG = 8;
constexpr std::uint8_t VISIBLE_FLAG = 16;
constexpr std::uint8_t NUL_FLAG = 32;

// The counter is an int because an unsigned char would wrap from 255 to 0 and never end the loop.
constexpr std::array<std::uint8_t, 256> MakeClassFlags() {
    std::array<std::uint8_t, 256> table{};
    for (int value = 0; value < 256; ++value) {
        const ByteClass byteClass = ClassifyByte(static_cast<unsigned char>(value));
        std::uint8_t flags = 0;
        if (IsWordClass(byteClass)) flags |= WORD_FLAG;
        if (byteClass == ByteClass::Other) flags |= OTHER_FLAG;
        if (byteClass == ByteClass::Apostrophe) flags |= APOSTROPHE_FLAG;
        if (byteClass == ByteClass::Newline) flags |= NEWLINE_FLAG;
        if (IsVisibleClass(byteClass)) flags |= VISIBLE_FLAG;
        // This flag goes into no mask; it only feeds the classifier's return value.
        if (byteClass == ByteClass::EndOfPiece) flags |= NUL_FLAG;
        table[value] = flags;
    }
    return table;
}

constexpr std::array<std::uint8_t, 256> CLASS_FLAGS = MakeClassFlags();

// The widening to 64 bits must come before the shift, since positions run to 63 and shifting a
// 32-bit value that far is undefined. With flags 17, WORD_FLAG and position 40 the result is bit
// 40 alone.
inline std::uint64_t Bit(std::uint8_t flags, std::uint8_t flag, unsigned position) {
    return static_cast<std::uint64_t>((flags & flag) != 0) << position;
}

}  // namespace

// Reads groups * GROUP_BYTES bytes and writes one entry of masks per group, so byte 70 becomes bit
// 6 of masks[1]. With zero groups it writes nothing and returns false.
bool ClassifyBlockPortable(const unsigned char* bytes, std::size_t groups, ClassMasks* masks) {
    std::uint8_t seen = 0;  // every flag of the block's bytes
    for (std::size_t group = 0; group < groups; ++group) {
        ClassMasks result{0, 0, 0, 0, 0};
        const unsigned char* chunk = bytes + group * GROUP_BYTES;
        for (unsigned position = 0; position < GROUP_BYTES; ++position) {
            const std::uint8_t flags = CLASS_FLAGS[chunk[position]];
            result.word |= Bit(flags, WORD_FLAG, position);
            result.other |= Bit(flags, OTHER_FLAG, position);
            result.apostrophe |= Bit(flags, APOSTROPHE_FLAG, position);
            result.newline |= Bit(flags, NEWLINE_FLAG, position);
            result.visible |= Bit(flags, VISIBLE_FLAG, position);
            // Gathering the flags leaves one NUL test for the end; a NUL doesn't stop the loop, so
            // the masks after it are still filled.
            seen |= flags;
        }
        masks[group] = result;
    }
    return (seen & NUL_FLAG) != 0;
}

// The classifier comes in as a parameter, so records with different classifiers can share this one
// block scan.
std::size_t ScanBlockPortable(const unsigned char* bytes, std::size_t length, bool last, BlockClassifier classify,
                              BlockScratch& scratch, ScanCounts& counts, const WordSink& sink, BytePairCounts* pairs) {
    return ScanBlockBody<TextsAsWords>(bytes, length, last, classify, scratch, counts, sink, pairs);
}

}  // namespace textfilecheck
