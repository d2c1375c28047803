// Operations on a window of WINDOW_SIZE bytes, each giving one bit per byte (bit i for byte i):
// where a byte value stands, which bytes have their high bit set, and the spaces, letters and
// digits that words are found from. Written once against a
// lane (see lane.hpp); the default is the fastest lane the processor has, and the plain lane is
// its twin. REQUIRES of every operation: the WINDOW_SIZE bytes from `window` on are readable.
#pragma once

#include <cstdint>
#include <cstring>

#include "simd/lane.hpp"
#include "simd/padding.hpp"

namespace simd {

// The bits of `test(lane)` of each lane of the window, put together.
template <class L, class Test>
[[gnu::always_inline]] inline uint64_t window_bits(const char* window, Test test) {
  static_assert(WINDOW_SIZE % L::SIZE == 0);
  uint64_t bits = 0;
  for (unsigned j = 0; j < WINDOW_SIZE / L::SIZE; ++j) {
    bits |= uint64_t{test(L::load(window + L::SIZE * j)).bits()} << (L::SIZE * j);
  }
  return bits;
}

// Where the byte value c stands.
template <class L = Lane>
inline uint64_t equal_bits(const char* window, char c) {
  return window_bits<L>(window, [c](L x) { return x.equals(c); });
}

// Where the bytes from 0x80 on stand.
template <class L = Lane>
inline uint64_t high_bits(const char* window) {
  return window_bits<L>(window, [](L x) { return x; });
}

// Plain text is skipped a group of eight bytes at a time where a loop goes byte by byte otherwise.
inline constexpr size_t GROUP_SIZE = 8;

// The GROUP_SIZE bytes from `p` on are all below 0x80.
inline bool ascii_group(const char* p) {
  uint64_t group;
  std::memcpy(&group, p, GROUP_SIZE);
  return (group & 0x8080808080808080ull) == 0;
}

// A window of converted text sorted into the bytes that make and cut words.
struct WordMasks {
  uint64_t space;   // ' '
  uint64_t letter;  // a-z
  uint64_t digit;   // 0-9
};

template <class L = Lane>
inline WordMasks word_masks(const char* window) {
  // One pass over the window, all three tests on each lane while it is in a register.
  WordMasks m{0, 0, 0};
  for (unsigned j = 0; j < WINDOW_SIZE / L::SIZE; ++j) {
    const L x = L::load(window + L::SIZE * j);
    const unsigned shift = L::SIZE * j;
    m.space |= uint64_t{x.equals(' ').bits()} << shift;
    m.letter |= uint64_t{x.in_range('a', 'z').bits()} << shift;
    m.digit |= uint64_t{x.in_range('0', '9').bits()} << shift;
  }
  return m;
}

}  // namespace simd
