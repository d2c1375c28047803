// Sixteen bytes in an SSE2 register (every x86-64 processor has it): the lane of the window
// operations there. The same operations as PlainLane, with the same results.
#pragma once

#if defined(__SSE2__)

#include <emmintrin.h>

#include <cstdint>

namespace simd {

class Sse2Lane {
 public:
  static constexpr unsigned SIZE = 16;

  static Sse2Lane splat(char c) { return Sse2Lane(_mm_set1_epi8(c)); }
  static Sse2Lane load(const char* p) {
    return Sse2Lane(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)));
  }
  void store(char* p) const { _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v_); }

  Sse2Lane equals(char c) const { return Sse2Lane(_mm_cmpeq_epi8(v_, _mm_set1_epi8(c))); }
  // REQUIRES: lo <= hi.
  Sse2Lane in_range(unsigned char lo, unsigned char hi) const {
    // Shifted by lo and then by 0x80, the range starts at -128 and is one signed comparison.
    if (hi - lo == 255) return Sse2Lane(_mm_set1_epi8(-1));
    const __m128i shifted = _mm_sub_epi8(v_, _mm_set1_epi8(static_cast<char>(lo + 0x80)));
    return Sse2Lane(_mm_cmplt_epi8(shifted, _mm_set1_epi8(static_cast<char>(hi - lo + 1 - 0x80))));
  }

  uint16_t bits() const { return static_cast<uint16_t>(_mm_movemask_epi8(v_)); }

  friend Sse2Lane operator|(Sse2Lane a, Sse2Lane b) { return Sse2Lane(_mm_or_si128(a.v_, b.v_)); }
  friend Sse2Lane operator&(Sse2Lane a, Sse2Lane b) { return Sse2Lane(_mm_and_si128(a.v_, b.v_)); }
  friend Sse2Lane and_not(Sse2Lane a, Sse2Lane b) { return Sse2Lane(_mm_andnot_si128(b.v_, a.v_)); }
  friend Sse2Lane operator+(Sse2Lane a, Sse2Lane b) { return Sse2Lane(_mm_add_epi8(a.v_, b.v_)); }
  friend Sse2Lane select(Sse2Lane mask, Sse2Lane yes, Sse2Lane no) {
    return Sse2Lane(_mm_or_si128(_mm_and_si128(mask.v_, yes.v_), _mm_andnot_si128(mask.v_, no.v_)));
  }

 private:
  explicit Sse2Lane(__m128i v) : v_(v) {}

  __m128i v_;
};

}  // namespace simd

#endif
