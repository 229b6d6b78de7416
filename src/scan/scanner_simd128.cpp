// The WebAssembly classifier, for a build with WebAssembly's 128-bit SIMD
// (-msimd128): sixteen bytes per step, every byte's categories from two
// swizzle look-ups by nibble (nibble_classes.h), as the AVX2 classifier
// takes them with vpshufb. Its block scan is the portable one.
#include "scan/block_classifier.h"

#if defined(TEXTFILECHECK_HAS_SIMD128_SCANNER)

#include <wasm_simd128.h>

#include "scan/nibble_classes.h"

namespace textfilecheck {

namespace {

inline std::uint64_t Bits(v128_t mask, unsigned shift) {
    return static_cast<std::uint64_t>(wasm_i8x16_bitmask(mask)) << shift;
}

}  // namespace

bool ClassifyBlockSimd128(const unsigned char* bytes, std::size_t groups, ClassMasks* masks) {
    const v128_t highTable = wasm_v128_load(HIGH_NIBBLE_CATEGORIES.data());
    const v128_t lowTable = wasm_v128_load(LOW_NIBBLE_CATEGORIES.data());
    const v128_t nibble = wasm_i8x16_splat(0x0F);
    const v128_t zero = wasm_i8x16_splat(0);
    const v128_t separators = wasm_i8x16_splat(static_cast<std::int8_t>(SEPARATOR_CATEGORIES));
    const v128_t invisibles = wasm_i8x16_splat(static_cast<std::int8_t>(INVISIBLE_CATEGORIES));
    const v128_t apostrophes = wasm_i8x16_splat('\'');
    const v128_t newlines = wasm_i8x16_splat('\n');
    v128_t least = wasm_i8x16_splat(-1);  // the least byte so far: 0 once a NUL was seen
    for (std::size_t group = 0; group < groups; ++group) {
        ClassMasks result{0, 0, 0, 0, 0};
        for (unsigned part = 0; part < 4; ++part) {
            const v128_t chunk = wasm_v128_load(bytes + group * GROUP_BYTES + 16 * part);
            // Nibbles 0 to 15, so that no swizzle index falls outside its table.
            const v128_t high = wasm_u8x16_shr(chunk, 4);
            const v128_t low = wasm_v128_and(chunk, nibble);
            const v128_t categories =
                wasm_v128_and(wasm_i8x16_swizzle(highTable, high), wasm_i8x16_swizzle(lowTable, low));
            const unsigned shift = 16 * part;
            result.word |= Bits(wasm_i8x16_eq(wasm_v128_and(categories, separators), zero), shift);
            result.other |= Bits(wasm_i8x16_eq(categories, zero), shift);
            result.apostrophe |= Bits(wasm_i8x16_eq(chunk, apostrophes), shift);
            result.newline |= Bits(wasm_i8x16_eq(chunk, newlines), shift);
            result.visible |= Bits(wasm_i8x16_eq(wasm_v128_and(categories, invisibles), zero), shift);
            least = wasm_u8x16_min(least, chunk);
        }
        masks[group] = result;
    }
    return wasm_i8x16_bitmask(wasm_i8x16_eq(least, zero)) != 0;
}

}  // namespace textfilecheck

#endif
