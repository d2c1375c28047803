// The keyed hash of the word table's index. Each table draws its key at random, so words whose
// hashes collide cannot be built in advance: an input cannot know the key of the run that reads
// it. The hash works on a word's zero-padded 8-byte chunks, read as little-endian numbers; each
// step multiplies two key-mixed values to 128 bits and folds the halves together, so that every
// input bit reaches the upper bits, which the index uses.
#pragma once

#include <cstdint>

namespace words {

struct HashKey {
  uint64_t word[4];
};

// A key of the word table's index with its generation: the number of times the index had taken
// a new key when it took this one. Hashes made under one key on another thread are of use only
// while the index still has the same generation.
struct IndexKey {
  HashKey key;
  int64_t generation = 0;
};

// A key from the system's random source.
HashKey random_hash_key();
// A key that follows from `key` and looks unrelated to it, for a table whose key was given.
HashKey next_hash_key(const HashKey& key);

inline uint64_t fold_product(uint64_t a, uint64_t b) {
  const unsigned __int128 p = static_cast<unsigned __int128>(a) * b;
  return static_cast<uint64_t>(p) ^ static_cast<uint64_t>(p >> 64);
}

// The hash of a word's first two chunks.
inline uint64_t hash_head(const HashKey& key, uint64_t c0, uint64_t c1) {
  return fold_product(c0 ^ key.word[0], c1 ^ key.word[1]);
}

// The hash `h` of the chunks so far, continued by the next chunk `c`.
inline uint64_t hash_next(const HashKey& key, uint64_t h, uint64_t c) {
  return fold_product(h ^ key.word[2], c ^ key.word[3]);
}

// The hash whose upper bits pick a word's slot: the word's hash mixed once more, since the
// upper bits of one product follow chunks that differ in a few low bits only (numbered words)
// closely enough to pile such words up under a few keys in a hundred.
inline uint64_t slot_hash(const HashKey& key, uint64_t h) {
  return fold_product(h, key.word[0] | 1);
}

}  // namespace words
