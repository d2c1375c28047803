// A word as the word table's index reads it: in 8-byte chunks, little-endian, zero-padded past
// its end. Its head (the first two chunks) is what an index slot holds; its hash runs over all
// of its chunks. Both read whole chunks, so a word must be followed by readable bytes
// (word_span.hpp); masks make the bytes past its end count as zeros.
//
// Performance-critical: inlined into the loops that hash and register the words of a block.
#pragma once

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "words/word_hash.hpp"

namespace words {

static_assert(std::endian::native == std::endian::little, "chunks are read little-endian");

inline constexpr size_t CHUNK_SIZE = 8;
// The bytes of a word that its head holds.
inline constexpr size_t HEAD_SIZE = 2 * CHUNK_SIZE;

inline uint64_t chunk(const char* p) {
  uint64_t v;
  std::memcpy(&v, p, CHUNK_SIZE);
  return v;
}

// The bytes a word of `length` bytes takes zero-padded to whole chunks.
constexpr size_t padded_length(size_t length) {
  return (length + CHUNK_SIZE - 1) / CHUNK_SIZE * CHUNK_SIZE;
}

// The low `n` bytes of a chunk, for n = 0 to 8.
constexpr uint64_t low_bytes(uint64_t v, size_t n) {
  return n >= CHUNK_SIZE ? v : v & ((uint64_t{1} << (8 * n)) - 1);
}

// For a head of n bytes (0 to 16): the masks of its two chunks.
struct HeadMasks {
  uint64_t m[HEAD_SIZE + 1][2];
  constexpr const uint64_t* operator[](size_t n) const { return m[n]; }
};

constexpr HeadMasks make_head_masks() {
  HeadMasks masks{};
  for (size_t n = 0; n <= HEAD_SIZE; ++n) {
    masks.m[n][0] = low_bytes(~uint64_t{0}, std::min(n, CHUNK_SIZE));
    masks.m[n][1] = low_bytes(~uint64_t{0}, n < CHUNK_SIZE ? 0 : n - CHUNK_SIZE);
  }
  return masks;
}

inline constexpr HeadMasks HEAD_MASKS = make_head_masks();

// The zero-padded head of a word of `length` bytes. Masks instead of branches on the length,
// which varies from word to word.
[[gnu::always_inline]] inline void padded_head(const char* word, size_t length, uint64_t* head) {
  const size_t n = std::min(length, HEAD_SIZE);
  head[0] = chunk(word) & HEAD_MASKS[n][0];
  head[1] = chunk(word + CHUNK_SIZE) & HEAD_MASKS[n][1];
}

// The hash of a word under `key`, from its head and the rest of its chunks.
[[gnu::always_inline]] inline uint64_t padded_hash(const HashKey& key, const char* word,
                                                   size_t length, const uint64_t* head) {
  uint64_t h = hash_head(key, head[0], head[1]);
  for (size_t at = HEAD_SIZE; at < length; at += CHUNK_SIZE)
    h = hash_next(key, h, low_bytes(chunk(word + at), length - at));
  return h;
}

// The hash of a word under `key`.
[[gnu::always_inline]] inline uint64_t word_hash(const HashKey& key, const char* word,
                                                 size_t length) {
  uint64_t head[2];
  padded_head(word, length, head);
  return padded_hash(key, word, length, head);
}

}  // namespace words
