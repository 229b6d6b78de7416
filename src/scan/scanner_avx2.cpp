// The AVX2 scanner, chosen at run time. Its classifier takes thirty-two
// bytes per step, every byte's categories from two vpshufb look-ups by
// nibble (nibble_classes.h); its block scan is the portable one built for
// AVX2 and the bit instructions, with the batched words cut and compared as
// 32-byte vectors. Only the functions of this file are built for AVX2; the
// library as a whole stays at the x86-64 baseline.
#include "scan/block_classifier.h"
#include "scan/instruction_sets.h"

#if defined(TEXTFILECHECK_HAS_AVX2_SCANNER)

#include <immintrin.h>

#include <algorithm>
#include <array>
#include <cstring>

#include "scan/batch_vectors.h"
#include "scan/block_scan_body.h"
#include "scan/block_scanner.h"
#include "scan/nibble_classes.h"

namespace textfilecheck {

namespace {

#define TEXTFILECHECK_AVX2 __attribute__((target("avx2")))

TEXTFILECHECK_AVX2 inline __m256i NibbleTable(const std::array<std::uint8_t, 16>& table) {
    const __m128i half = _mm_loadu_si128(reinterpret_cast<const __m128i*>(table.data()));
    return _mm256_broadcastsi128_si256(half);
}

TEXTFILECHECK_AVX2 inline std::uint32_t Bits(__m256i mask) {
    return static_cast<std::uint32_t>(_mm256_movemask_epi8(mask));
}

// Writes the 32 bits of one half of a group into its half of a mask (x86
// stores the low half first), in place of a shift and an or to join them.
inline void StoreHalf(std::uint64_t& mask, unsigned part, std::uint32_t bits) {
    std::memcpy(reinterpret_cast<unsigned char*>(&mask) + 4 * part, &bits, sizeof bits);
}

TEXTFILECHECK_AVX2 inline __m256i Equal(__m256i bytes, unsigned char value) {
    return _mm256_cmpeq_epi8(bytes, _mm256_set1_epi8(static_cast<char>(value)));
}

}  // namespace

TEXTFILECHECK_AVX2 bool ClassifyBlockAvx2(const unsigned char* bytes, std::size_t groups, ClassMasks* masks) {
    const __m256i highTable = NibbleTable(HIGH_NIBBLE_CATEGORIES);
    const __m256i lowTable = NibbleTable(LOW_NIBBLE_CATEGORIES);
    const __m256i nibble = _mm256_set1_epi8(0x0F);
    const __m256i zero = _mm256_setzero_si256();
    const __m256i separators = _mm256_set1_epi8(static_cast<char>(SEPARATOR_CATEGORIES));
    const __m256i invisibles = _mm256_set1_epi8(static_cast<char>(INVISIBLE_CATEGORIES));
    __m256i least = _mm256_set1_epi8(-1);  // the least byte so far: 0 once a NUL was seen
    for (std::size_t group = 0; group < groups; ++group) {
        ClassMasks& result = masks[group];
        for (unsigned part = 0; part < 2; ++part) {
            const __m256i chunk =
                _mm256_loadu_si256(reinterpret_cast<const __m256i*>(bytes + group * GROUP_BYTES + 32 * part));
            const __m256i high = _mm256_and_si256(_mm256_srli_epi16(chunk, 4), nibble);
            const __m256i low = _mm256_and_si256(chunk, nibble);
            const __m256i categories =
                _mm256_and_si256(_mm256_shuffle_epi8(highTable, high), _mm256_shuffle_epi8(lowTable, low));
            const __m256i word = _mm256_cmpeq_epi8(_mm256_and_si256(categories, separators), zero);
            const __m256i visible = _mm256_cmpeq_epi8(_mm256_and_si256(categories, invisibles), zero);
            StoreHalf(result.word, part, Bits(word));
            StoreHalf(result.other, part, Bits(_mm256_cmpeq_epi8(categories, zero)));
            StoreHalf(result.apostrophe, part, Bits(Equal(chunk, '\'')));
            StoreHalf(result.newline, part, Bits(Equal(chunk, '\n')));
            StoreHalf(result.visible, part, Bits(visible));
            least = _mm256_min_epu8(least, chunk);
        }
    }
    return _mm256_movemask_epi8(_mm256_cmpeq_epi8(least, zero)) != 0;
}

namespace {

// One batched word counted, at its first entry as CountListedWordAt with
// the texts compared as 32-byte vectors (their stored texts in the first
// STORED_TEXT_SIZE bytes): one load, one exclusive or and one vptest, where
// the words take three loads, three exclusive ors and two ors; the whole
// search out of line when the first entry does not settle it.
//
// The batched word's bytes past its text are zeros and the row's are its
// probedPast flag and zeros, so that one vptest of the difference against
// those bytes sets both flags the first entry needs: the carry when the
// texts are equal (no difference outside the flag bytes), zero when the
// row was not probed past (no difference inside them). Neither set ("ja")
// is the way past the first entry (CountComparedAtFirstEntry's rule);
// otherwise the carry is what the count takes, with one adc. Written out,
// as the compiler tests the vector again for the carry after the branch and
// adds it with a setc, a zero extension and an add.
__attribute__((target("avx2,popcnt,bmi,bmi2"), always_inline)) inline void CountBatchedWordAvx2(
    const BatchedWord& word, WordIndex index, const ListedText* texts, Count* counts, __m256i flagBytes,
    const WordSink& sink) {
    const unsigned entry = index.entries[FirstProbe(word.first, word.second, index.key, WORD_INDEX_BITS)];
    const __m256i difference =
        _mm256_xor_si256(_mm256_load_si256(reinterpret_cast<const __m256i*>(&word)),
                         _mm256_load_si256(reinterpret_cast<const __m256i*>(&TextAt(texts, entry))));
    __asm__ goto(
        "vptest %[difference], %[flags]\n\t"
        "ja %l[pastFirstEntry]\n\t"
        "adcq $0, %[count]"
        : [count] "+m"(CountAt(counts, entry))
        : [difference] "x"(difference), [flags] "x"(flagBytes)
        : "cc"
        : pastFirstEntry);
    return;
pastFirstEntry:
    CountBatchedWordPastFirstEntry(word, sink);
}

}  // namespace

// CountBatch for the scan built for AVX2: the words counted as above, four
// a step. A function of its own, built for AVX2 and called once
// a batch, as the AVX2 instructions cannot be inlined into the templates of
// the scan.
__attribute__((target("avx2,popcnt,bmi,bmi2"), noinline)) void CountBatchAvx2(const BatchedWord* begin,
                                                                              const BatchedWord* end,
                                                                              const WordSink& sink) {
    static_assert(STORED_TEXT_SIZE == 5 * 4, "the stored text is five of the vector's eight 32-bit parts");
    const WordIndex index = sink.index;
    const ListedText* const texts = sink.texts;
    Count* const wordCounts = sink.counts;
    const __m256i flagBytes = _mm256_setr_epi32(0, 0, 0, 0, 0, -1, -1, -1);
    // One add and one compare of the pointer for four words.
    const BatchedWord* word = begin;
    const BatchedWord* const foursEnd = begin + (end - begin) / 4 * 4;
    for (; word != foursEnd; word += 4) {
        CountBatchedWordAvx2(word[0], index, texts, wordCounts, flagBytes, sink);
        CountBatchedWordAvx2(word[1], index, texts, wordCounts, flagBytes, sink);
        CountBatchedWordAvx2(word[2], index, texts, wordCounts, flagBytes, sink);
        CountBatchedWordAvx2(word[3], index, texts, wordCounts, flagBytes, sink);
    }
    for (; word != end; ++word) CountBatchedWordAvx2(*word, index, texts, wordCounts, flagBytes, sink);
}

// The cutting loop of the batches, built for AVX2 and out of line, once a
// batch: inlined into the block scan, whose calls take every vector
// register, it would keep its constant vector on the stack.
__attribute__((target("avx2,popcnt,bmi,bmi2"), noinline)) void CutBatchAvx2(const unsigned char* bytes,
                                                                            BlockScratch& scratch, std::size_t first,
                                                                            std::size_t stop, std::uint64_t kept,
                                                                            BatchedWord*& batched,
                                                                            std::uint16_t*& asideEnd) {
    CutBatchOfEitherWay<TextsAsVectors>(bytes, scratch, first, stop, kept, batched, asideEnd);
}

// The block scan built for the processors that have AVX2 (and with them the
// bit instructions popcnt, tzcnt, blsr and the shifts of BMI2): the scanner
// table picks it only where the processor has them.
__attribute__((target("avx2,popcnt,bmi,bmi2"))) std::size_t ScanBlockAvx2(const unsigned char* bytes,
                                                                          std::size_t length, bool last,
                                                                          BlockClassifier classify,
                                                                          BlockScratch& scratch, ScanCounts& counts,
                                                                          const WordSink& sink, BytePairCounts* pairs) {
    return ScanBlockBody<TextsAsVectors>(bytes, length, last, classify, scratch, counts, sink, pairs);
}

bool ProcessorRunsAvx2() {
    return __builtin_cpu_supports("avx2") != 0 && __builtin_cpu_supports("popcnt") != 0 &&
           __builtin_cpu_supports("bmi") != 0 && __builtin_cpu_supports("bmi2") != 0;
}

}  // namespace textfilecheck

#endif
