// Words built against a known key of the word index: words of at most 8 bytes whose slot hash
// has the same upper `bits` bits, so that they all point to a few slots.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "words/word_hash.hpp"

namespace test_words {

inline std::vector<std::string> colliding_words(const words::HashKey& key, int bits, size_t count) {
  std::vector<std::string> found;
  for (uint64_t n = 0; found.size() < count; ++n) {
    std::string w = "c";
    for (uint64_t m = n; m > 0; m /= 26) w += static_cast<char>('a' + m % 26);
    uint64_t c0 = 0;
    std::memcpy(&c0, w.data(), w.size());
    if (words::slot_hash(key, words::hash_head(key, c0, 0)) >> (64 - bits) == 0) found.push_back(w);
  }
  return found;
}

}  // namespace test_words
