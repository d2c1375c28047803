// The bytes of a 64-byte block of converted text sorted into spaces, letters and digits, as one
// bit per byte (bit i for byte i), so that words can be found and judged without a loop per byte.
// With SSE2 (every x86-64 processor has it) sixteen bytes are classified at a time; elsewhere
// eight, in a 64-bit word.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace words {

inline constexpr size_t BLOCK_SIZE = 64;

struct BlockMasks {
  uint64_t space;   // ' '
  uint64_t letter;  // a-z
  uint64_t digit;   // 0-9
};

namespace block_detail {

inline constexpr uint64_t ONES = 0x0101010101010101ull;
inline constexpr uint64_t HIGH = 0x8080808080808080ull;

// The high bit of each byte of `low7` (bytes below 0x80) that is at least `c` (at most 0x80).
constexpr uint64_t at_least(uint64_t low7, unsigned c) {
  return (low7 + ONES * (0x80 - c)) & HIGH;
}

// The high bits of the bytes in [lo, hi], for the bytes of `ascii` (high bits of bytes below 0x80).
constexpr uint64_t in_range(uint64_t low7, uint64_t ascii, unsigned lo, unsigned hi) {
  return at_least(low7, lo) & ~at_least(low7, hi + 1) & ascii;
}

// The high bits of the eight bytes gathered into bits 0 to 7: each lands on its own bit, so
// the product carries nothing between them.
constexpr uint64_t gather(uint64_t high_bits) {
  return (high_bits * 0x0002040810204081ull) >> 56;
}

}  // namespace block_detail

static_assert(std::endian::native == std::endian::little, "blocks are read little-endian");

inline BlockMasks block_masks_by_words(const char* block) {
  using namespace block_detail;
  BlockMasks m{0, 0, 0};
  for (unsigned j = 0; j < BLOCK_SIZE / 8; ++j) {
    uint64_t x;
    std::memcpy(&x, block + 8 * j, 8);
    const uint64_t ascii = ~x & HIGH;
    const uint64_t low7 = x & ~HIGH;
    m.space |= gather(in_range(low7, ascii, ' ', ' ')) << (8 * j);
    m.letter |= gather(in_range(low7, ascii, 'a', 'z')) << (8 * j);
    m.digit |= gather(in_range(low7, ascii, '0', '9')) << (8 * j);
  }
  return m;
}

#if defined(__SSE2__)
inline BlockMasks block_masks_by_vectors(const char* block) {
  // Bytes compare as signed: a-z and 0-9 are tested as ranges of bytes below 0x80.
  const __m128i space = _mm_set1_epi8(' ');
  const __m128i before_a = _mm_set1_epi8('a' - 1);
  const __m128i after_z = _mm_set1_epi8('z' + 1);
  const __m128i before_0 = _mm_set1_epi8('0' - 1);
  const __m128i after_9 = _mm_set1_epi8('9' + 1);
  BlockMasks m{0, 0, 0};
  for (unsigned j = 0; j < BLOCK_SIZE / 16; ++j) {
    const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(block + 16 * j));
    const __m128i letter = _mm_and_si128(_mm_cmpgt_epi8(x, before_a), _mm_cmplt_epi8(x, after_z));
    const __m128i digit = _mm_and_si128(_mm_cmpgt_epi8(x, before_0), _mm_cmplt_epi8(x, after_9));
    const unsigned shift = 16 * j;
    m.space |= uint64_t{static_cast<uint16_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(x, space)))}
               << shift;
    m.letter |= uint64_t{static_cast<uint16_t>(_mm_movemask_epi8(letter))} << shift;
    m.digit |= uint64_t{static_cast<uint16_t>(_mm_movemask_epi8(digit))} << shift;
  }
  return m;
}
#endif

inline BlockMasks block_masks(const char* block) {
#if defined(__SSE2__)
  return block_masks_by_vectors(block);
#else
  return block_masks_by_words(block);
#endif
}

}  // namespace words
