// The aarch64 classifier: sixteen bytes per step with NEON, every byte's
// categories from two tbl look-ups by nibble (nibble_classes.h).
#include "scan/block_classifier.h"

#if defined(TEXTFILECHECK_HAS_NEON_SCANNER)

#include <arm_neon.h>

#include "scan/nibble_classes.h"

namespace textfilecheck {

namespace {

// One bit per byte of four compare results (all ones or zero per byte), the
// bytes of the first in bits 0 to 15: each byte keeps its own bit of 1 to
// 128, and three rounds of pairwise adds gather the bits into 64.
inline std::uint64_t Bits(uint8x16_t first, uint8x16_t second, uint8x16_t third, uint8x16_t fourth) {
    static const std::uint8_t weights[16] = {1, 2, 4, 8, 16, 32, 64, 128, 1, 2, 4, 8, 16, 32, 64, 128};
    const uint8x16_t weight = vld1q_u8(weights);
    const uint8x16_t sum01 = vpaddq_u8(vandq_u8(first, weight), vandq_u8(second, weight));
    const uint8x16_t sum23 = vpaddq_u8(vandq_u8(third, weight), vandq_u8(fourth, weight));
    const uint8x16_t sum = vpaddq_u8(sum01, sum23);
    return vgetq_lane_u64(vreinterpretq_u64_u8(vpaddq_u8(sum, sum)), 0);
}

struct ChunkClasses {
    uint8x16_t word, other, apostrophe, newline, visible;
};

inline ChunkClasses ClassifyChunk(const unsigned char* chunk, uint8x16_t highTable, uint8x16_t lowTable) {
    const uint8x16_t bytes = vld1q_u8(chunk);
    const uint8x16_t categories =
        vandq_u8(vqtbl1q_u8(highTable, vshrq_n_u8(bytes, 4)), vqtbl1q_u8(lowTable, vandq_u8(bytes, vdupq_n_u8(0x0F))));
    ChunkClasses classes;
    classes.word = vceqzq_u8(vandq_u8(categories, vdupq_n_u8(SEPARATOR_CATEGORIES)));
    classes.other = vceqzq_u8(categories);
    classes.apostrophe = vceqq_u8(bytes, vdupq_n_u8('\''));
    classes.newline = vceqq_u8(bytes, vdupq_n_u8('\n'));
    classes.visible = vceqzq_u8(vandq_u8(categories, vdupq_n_u8(INVISIBLE_CATEGORIES)));
    return classes;
}

}  // namespace

bool ClassifyBlockNeon(const unsigned char* bytes, std::size_t groups, ClassMasks* masks) {
    const uint8x16_t highTable = vld1q_u8(HIGH_NIBBLE_CATEGORIES.data());
    const uint8x16_t lowTable = vld1q_u8(LOW_NIBBLE_CATEGORIES.data());
    uint8x16_t least = vdupq_n_u8(0xFF);  // the least byte so far: 0 once a NUL was seen
    for (std::size_t group = 0; group < groups; ++group) {
        const unsigned char* start = bytes + group * GROUP_BYTES;
        least = vminq_u8(least, vminq_u8(vminq_u8(vld1q_u8(start), vld1q_u8(start + 16)),
                                         vminq_u8(vld1q_u8(start + 32), vld1q_u8(start + 48))));
        const ChunkClasses a = ClassifyChunk(start, highTable, lowTable);
        const ChunkClasses b = ClassifyChunk(start + 16, highTable, lowTable);
        const ChunkClasses c = ClassifyChunk(start + 32, highTable, lowTable);
        const ChunkClasses d = ClassifyChunk(start + 48, highTable, lowTable);
        masks[group] = ClassMasks{Bits(a.word, b.word, c.word, d.word), Bits(a.other, b.other, c.other, d.other),
                                  Bits(a.apostrophe, b.apostrophe, c.apostrophe, d.apostrophe),
                                  Bits(a.newline, b.newline, c.newline, d.newline),
                                  Bits(a.visible, b.visible, c.visible, d.visible)};
    }
    return vminvq_u8(least) == 0;
}

}  // namespace textfilecheck

#endif
