// Bit operations on 64-bit masks and mask arrays, shared by the
// classifiers, the piece reader and the block scan: one definition of each,
// with the compiler's intrinsic where it has one.
#ifndef TEXTFILECHECK_SCAN_BIT_HELPERS_H
#define TEXTFILECHECK_SCAN_BIT_HELPERS_H

#include <cstddef>
#include <cstdint>
#include <cstring>

#if defined(_MSC_VER)
#include <intrin.h>
#endif

// TEXTFILECHECK_INLINE: always inlined, so that a caller built for more
// instructions (the AVX2 scan) gets them in these too: popcnt, tzcnt, and
// the vector loads of the block scan's helpers. TEXTFILECHECK_OUT_OF_LINE:
// never inlined, for the rare ways out of the word loops, which would
// otherwise take registers from them.
#if defined(__GNUC__) || defined(__clang__)
#define TEXTFILECHECK_INLINE inline __attribute__((always_inline))
#define TEXTFILECHECK_OUT_OF_LINE __attribute__((noinline))
#else
#define TEXTFILECHECK_INLINE inline
#define TEXTFILECHECK_OUT_OF_LINE
#endif

#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ != __ORDER_LITTLE_ENDIAN__
#error "the scan reads masks and words byte-addressed, which needs a little-endian target"
#endif

namespace textfilecheck {

// The position of the lowest set bit; bits must not be 0.
TEXTFILECHECK_INLINE unsigned TrailingZeros(std::uint64_t bits) {
#if defined(_MSC_VER)
    unsigned long index;
    _BitScanForward64(&index, bits);
    return static_cast<unsigned>(index);
#else
    return static_cast<unsigned>(__builtin_ctzll(bits));
#endif
}

// The number of zero bits above the highest set bit; bits must not be 0.
TEXTFILECHECK_INLINE unsigned LeadingZeros(std::uint64_t bits) {
#if defined(_MSC_VER)
    unsigned long index;
    _BitScanReverse64(&index, bits);
    return 63 - static_cast<unsigned>(index);
#else
    return static_cast<unsigned>(__builtin_clzll(bits));
#endif
}

TEXTFILECHECK_INLINE unsigned PopCount(std::uint64_t bits) {
#if defined(_MSC_VER)
    return static_cast<unsigned>(__popcnt64(bits));
#else
    return static_cast<unsigned>(__builtin_popcountll(bits));
#endif
}

// The lowest count bits set; count may be 0 to 64 and beyond (all set).
TEXTFILECHECK_INLINE std::uint64_t LowBits(std::size_t count) {
    return count >= 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << count) - 1;
}

// The lowest count bits set, for a count known to be below 64: one shift
// and one subtraction, where LowBits needs a test that mispredicts on
// lengths that fall on either side of 64.
TEXTFILECHECK_INLINE std::uint64_t LowBitsBelow64(std::size_t count) { return (std::uint64_t{1} << (count % 64)) - 1; }

// Writes base plus the position of each set bit of bits to positions, in
// order, and returns how many. It writes 4 positions whether or not there
// are that many, and more in steps of 4, so that the loop's trip count
// varies only in those steps; positions needs room for 4 past the last.
TEXTFILECHECK_INLINE std::size_t ListBits(std::uint64_t bits, std::size_t base, std::uint16_t* positions) {
    const std::size_t count = PopCount(bits);
    // The top bit set keeps TrailingZeros defined once bits runs out; what
    // it writes then lies beyond count and is never read.
    constexpr std::uint64_t GUARD = std::uint64_t{1} << 63;
    for (std::size_t written = 0; written < count; written += 4)
        for (std::size_t k = 0; k < 4; ++k) {
            positions[written + k] = static_cast<std::uint16_t>(base + TrailingZeros(bits | GUARD));
            bits &= bits - 1;
        }
    return count;
}

// At least BITS_FROM_WIDTH bits of a mask array from position on, with one
// load: the array read as bytes from the one that holds the position's bit.
constexpr std::size_t BITS_FROM_WIDTH = 57;
TEXTFILECHECK_INLINE std::uint64_t BitsFrom(const std::uint64_t* bits, std::size_t position) {
    std::uint64_t window;
    std::memcpy(&window, reinterpret_cast<const unsigned char*>(bits) + position / 8, sizeof window);
    return window >> (position % 8);
}

}  // namespace textfilecheck

#endif
