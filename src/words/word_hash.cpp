#include "words/word_hash.hpp"

#include <sys/random.h>

#include <cerrno>
#include <chrono>
#include <cstddef>

namespace words {

HashKey random_hash_key() {
  HashKey key{};
  auto* bytes = reinterpret_cast<unsigned char*>(key.word);
  size_t got = 0;
  while (got < sizeof key.word) {
    const ssize_t n = ::getrandom(bytes + got, sizeof key.word - got, 0);
    if (n > 0) {
      got += static_cast<size_t>(n);
    } else if (n < 0 && errno != EINTR) {
      break;
    }
  }
  if (got < sizeof key.word) {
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
