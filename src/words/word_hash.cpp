#include "words/word_hash.hpp"

#include <chrono>

#include "text/posix_io.hpp"

namespace words {

HashKey random_hash_key() {
  HashKey key{};
  if (text::fill_random(key.word, sizeof key.word) != 0) {
    // No random source: the clock still keeps the key from being known in advance, and the
    // index's probe bound holds whatever the key.
    const auto now =
        static_cast<uint64_t>(std::chrono::high_resolution_clock::now().time_since_epoch().count());
    for (uint64_t i = 0; i < 4; ++i) {
      key.word[i] ^= fold_product(now + i * 0x9E3779B97F4A7C15ull, 0xC2B2AE3D27D4EB4Full);
    }
  }
  return key;
}

HashKey next_hash_key(const HashKey& key) {
  HashKey next{};
  for (uint64_t i = 0; i < 4; ++i) {
    next.word[i] =
        fold_product(key.word[i] ^ (0x9E3779B97F4A7C15ull * (i + 1)), key.word[(i + 1) % 4] | 1);
  }
  return next;
}

}  // namespace words
