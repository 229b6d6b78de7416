// The AVX-512 scanner, chosen at run time where the processor has AVX-512
// with its byte instructions (BW). Its classifier takes a whole group of 64
// bytes per step: the categories of every byte from two vpshufb look-ups by
// nibble (nibble_classes.h), as the AVX2 one, and each class mask straight
// from one compare into a mask register, with no movemask and no halves to
// join. Its block scan is the portable one built for AVX-512, with the word
// batches of the AVX2 scan (batch_vectors.h). Only the functions of this
// file are built for AVX-512; the library as a whole stays at the x86-64
// baseline.
#include "scan/block_classifier.h"
#include "scan/instruction_sets.h"

#if defined(TEXTFILECHECK_HAS_AVX512_SCANNER)

#include <immintrin.h>

#include <array>
#include <cstdint>

#include "scan/batch_vectors.h"
#include "scan/block_scan_body.h"
#include "scan/block_scanner.h"
#include "scan/nibble_classes.h"

#define TEXTFILECHECK_AVX512 __attribute__((target("avx512f,avx512bw,avx512vl,avx2,popcnt,bmi,bmi2")))

namespace textfilecheck {

namespace {

TEXTFILECHECK_AVX512 inline __m512i NibbleTable(const std::array<std::uint8_t, 16>& table) {
    // The masked form: the plain broadcast starts from an undefined vector,
    // which GCC 12 warns of.
    return _mm512_maskz_broadcast_i32x4(0xFFFF, _mm_loadu_si128(reinterpret_cast<const __m128i*>(table.data())));
}

}  // namespace

TEXTFILECHECK_AVX512 void ClassifyBlockAvx512(const unsigned char* bytes, std::size_t groups, ClassMasks* masks) {
    const __m512i highTable = NibbleTable(HIGH_NIBBLE_CATEGORIES);
    const __m512i lowTable = NibbleTable(LOW_NIBBLE_CATEGORIES);
    const __m512i nibble = _mm512_set1_epi8(0x0F);
    const __m512i separators = _mm512_set1_epi8(static_cast<char>(SEPARATOR_CATEGORIES));
    const __m512i invisibles = _mm512_set1_epi8(static_cast<char>(INVISIBLE_CATEGORIES));
    const __m512i apostrophes = _mm512_set1_epi8('\'');
    const __m512i newlines = _mm512_set1_epi8('\n');
    for (std::size_t group = 0; group < groups; ++group) {
        const __m512i chunk = _mm512_loadu_si512(bytes + group * GROUP_BYTES);
        const __m512i high = _mm512_and_si512(_mm512_srli_epi16(chunk, 4), nibble);
        const __m512i low = _mm512_and_si512(chunk, nibble);
        const __m512i categories =
            _mm512_and_si512(_mm512_shuffle_epi8(highTable, high), _mm512_shuffle_epi8(lowTable, low));
        ClassMasks& result = masks[group];
        // testn: a bit for each byte whose and with the second operand is 0.
        result.word = _mm512_testn_epi8_mask(categories, separators);
        result.other = _mm512_testn_epi8_mask(categories, categories);
        result.apostrophe = _mm512_cmpeq_epi8_mask(chunk, apostrophes);
        result.newline = _mm512_cmpeq_epi8_mask(chunk, newlines);
        result.visible = _mm512_testn_epi8_mask(categories, invisibles);
        result.nul = _mm512_testn_epi8_mask(chunk, chunk);
    }
}

// The block scan built for AVX-512 and the bit instructions beside it; the
// scanner table picks it only where ProcessorRunsAvx512().
TEXTFILECHECK_AVX512 std::size_t ScanBlockAvx512(const unsigned char* bytes, std::size_t length, bool last,
                                                 BlockClassifier classify, BlockScratch& scratch, ScanCounts& counts,
                                                 const WordSink& sink, BytePairCounts* pairs) {
    return ScanBlockBody<TextsAsVectors>(bytes, length, last, classify, scratch, counts, sink, pairs);
}

bool ProcessorRunsAvx512() {
    return ProcessorRunsAvx2() && __builtin_cpu_supports("avx512f") != 0 && __builtin_cpu_supports("avx512bw") != 0 &&
           __builtin_cpu_supports("avx512vl") != 0;
}

}  // namespace textfilecheck

#endif
