// Where one byte value stands in a window of 64 bytes, as one bit per byte (bit i for byte i).
// With SSE2 (every x86-64 processor has it) sixteen bytes are compared at a time.
#pragma once

#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace text {

inline uint64_t byte_bits_one_by_one(const char* window, char c) {
  uint64_t bits = 0;
  for (unsigned i = 0; i < 64; ++i) bits |= uint64_t{window[i] == c} << i;
  return bits;
}

inline uint64_t byte_bits(const char* window, char c) {
#if defined(__SSE2__)
  const __m128i wanted = _mm_set1_epi8(c);
  uint64_t bits = 0;
  for (unsigned j = 0; j < 4; ++j) {
    const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(window + 16 * j));
    bits |= uint64_t{static_cast<uint16_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(x, wanted)))}
            << (16 * j);
  }
  return bits;
#else
  return byte_bits_one_by_one(window, c);
#endif
}

}  // namespace text
