// The x86-64 baseline classifier: sixteen bytes per step with SSE2, each
// class from byte compares and unsigned range tests.
#include "scan/block_classifier.h"

#if defined(TEXTFILECHECK_HAS_SSE2_SCANNER)

#include <emmintrin.h>

#include <cstdint>
#include <cstring>

namespace textfilecheck {

namespace {

// Bytes in lo..hi, as unsigned values: a byte minus lo, saturated down by
// hi - lo, is zero exactly then.
inline __m128i InRange(__m128i bytes, unsigned char lo, unsigned char hi) {
    const __m128i shifted = _mm_sub_epi8(bytes, _mm_set1_epi8(static_cast<char>(lo)));
    return _mm_cmpeq_epi8(_mm_subs_epu8(shifted, _mm_set1_epi8(static_cast<char>(hi - lo))), _mm_setzero_si128());
}

inline __m128i Equal(__m128i bytes, unsigned char value) {
    return _mm_cmpeq_epi8(bytes, _mm_set1_epi8(static_cast<char>(value)));
}

// Writes the 16 bits of one quarter of a group into its quarter of a mask
// (x86 stores the low quarter first), in place of shifts and ors to join them.
inline void StoreQuarter(std::uint64_t& mask, unsigned part, __m128i bytes) {
    const auto bits = static_cast<std::uint16_t>(_mm_movemask_epi8(bytes));
    std::memcpy(reinterpret_cast<unsigned char*>(&mask) + 2 * part, &bits, sizeof bits);
}

}  // namespace

bool ClassifyBlockSse2(const unsigned char* bytes, std::size_t groups, ClassMasks* masks) {
    const __m128i ones = _mm_set1_epi8(-1);
    __m128i anyNul = _mm_setzero_si128();
    for (std::size_t group = 0; group < groups; ++group) {
        ClassMasks& result = masks[group];
        for (unsigned part = 0; part < 4; ++part) {
            const __m128i chunk =
                _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + group * GROUP_BYTES + 16 * part));
            const __m128i nul = Equal(chunk, 0);
            // Tab, newline, vertical tab, form feed, carriage return and space.
            const __m128i space = _mm_or_si128(InRange(chunk, 9, 13), Equal(chunk, ' '));
            // Setting bit 0x20 folds A-Z onto a-z and moves nothing else there.
            const __m128i letter = InRange(_mm_or_si128(chunk, _mm_set1_epi8(0x20)), 'a', 'z');
            const __m128i digit = InRange(chunk, '0', '9');
            // The fifteen counted marks as ranges: ! " | ' ( ) | , - . | : ; | ? | [ | ] | { | }
            __m128i mark = _mm_or_si128(InRange(chunk, '!', '"'), InRange(chunk, '\'', ')'));
            mark = _mm_or_si128(mark, InRange(chunk, ',', '.'));
            mark = _mm_or_si128(mark, InRange(chunk, ':', ';'));
            mark = _mm_or_si128(mark, _mm_or_si128(Equal(chunk, '?'), Equal(chunk, '[')));
            mark = _mm_or_si128(mark, _mm_or_si128(Equal(chunk, ']'), Equal(chunk, '{')));
            mark = _mm_or_si128(mark, Equal(chunk, '}'));
            const __m128i invisible = _mm_or_si128(space, nul);
            const __m128i word = _mm_andnot_si128(_mm_or_si128(invisible, mark), ones);
            StoreQuarter(result.word, part, word);
            StoreQuarter(result.other, part, _mm_andnot_si128(_mm_or_si128(letter, digit), word));
            StoreQuarter(result.apostrophe, part, Equal(chunk, '\''));
            StoreQuarter(result.newline, part, Equal(chunk, '\n'));
            StoreQuarter(result.visible, part, _mm_andnot_si128(invisible, ones));
            anyNul = _mm_or_si128(anyNul, nul);
        }
    }
    return _mm_movemask_epi8(anyNul) != 0;
}

}  // namespace textfilecheck

#endif
