// The hand-over of found words: word extraction hands its candidates on as word spans, and the
// blocks of the pipeline carry them as hashed words, whose bytes the word table reads.
//
// Every word handed on has at most MAX_WORD_LENGTH bytes, and the READABLE_FROM_WORD bytes from
// its first on are readable, whatever stands there after the word: a key is read in whole
// chunks without a look at the word's length.
#pragma once

#include <cstddef>
#include <cstdint>

#include "simd/padding.hpp"

namespace words {

inline constexpr size_t MAX_WORD_LENGTH = 63;
inline constexpr size_t READABLE_FROM_WORD = 64;
static_assert(READABLE_FROM_WORD > MAX_WORD_LENGTH, "a word is read whole");
static_assert(simd::PADDING >= READABLE_FROM_WORD,
              "a word that ends the padded text can be read whole");

struct WordSpan {
  const char* bytes;
  size_t length;
};

// A word found on another thread, with its hash under a key of the table's index (see
// WordTable::hashed_word), and its place: its bytes stand at an offset in the first of two
// ranges or in the second. A place holds any offset a range of memory can have, so that no size
// of a block's text or copies can wrap it.
struct HashedWord {
  uint64_t hash;
  uint64_t place;  // offset << 8 | in the second range << 7 | length
};
constexpr uint64_t word_place(size_t offset, bool in_second, size_t length) {
  return uint64_t{offset} << 8 | uint64_t{in_second} << 7 | length;
}
constexpr size_t place_offset(uint64_t place) {
  return static_cast<size_t>(place >> 8);
}
constexpr bool place_in_second(uint64_t place) {
  return ((place >> 7) & 1) != 0;
}
constexpr size_t place_length(uint64_t place) {
  return static_cast<size_t>(place & 0x7F);
}
// The first byte of the word at `place`, of the ranges `first` and `second`.
constexpr const char* place_bytes(const char* first, const char* second, uint64_t place) {
  return (place_in_second(place) ? second : first) + place_offset(place);
}

}  // namespace words
