#include "words/word_hash.hpp"

#include <gtest/gtest.h>

#include <bit>
#include <random>
#include <set>

namespace words {
namespace {

uint64_t hash_of(const HashKey& key, const std::vector<uint64_t>& chunks) {
  uint64_t h = hash_head(key, chunks[0], chunks[1]);
  for (size_t i = 2; i < chunks.size(); ++i) h = hash_next(key, h, chunks[i]);
  return h;
}

TEST(WordHash, KeysFromTheSystemDiffer) {
  std::set<uint64_t> seen;
  for (int i = 0; i < 100; ++i) {
    const HashKey key = random_hash_key();
    for (uint64_t w : key.word) seen.insert(w);
  }
  EXPECT_EQ(seen.size(), 400u);
}

// Each input bit flips about half of the upper bits that the index uses, for chunks of few
// distinct bytes as words are, under random keys.
TEST(WordHash, EveryInputBitReachesTheUpperBits) {
  std::mt19937_64 r(5);
  for (size_t chunks = 2; chunks <= 4; ++chunks) {
    for (size_t bit = 0; bit < 64 * chunks; ++bit) {
      int64_t flipped = 0;
      constexpr int ROUNDS = 400;
      for (int round = 0; round < ROUNDS; ++round) {
        const HashKey key = {{r(), r(), r(), r()}};
        std::vector<uint64_t> input(chunks);
        for (uint64_t& c : input) c = r() & 0x0707070707070707ull;
        const uint64_t h = hash_of(key, input);
        input[bit / 64] ^= uint64_t{1} << (bit % 64);
        flipped += std::popcount((h ^ hash_of(key, input)) >> 40);
      }
      const double share = static_cast<double>(flipped) / (ROUNDS * 24);
      EXPECT_GT(share, 0.4) << "chunks " << chunks << " bit " << bit;
      EXPECT_LT(share, 0.6) << "chunks " << chunks << " bit " << bit;
    }
  }
}

// The same words under another key land elsewhere: the upper bits of the two hashes agree no
// more often than chance.
TEST(WordHash, AnotherKeyAnotherIndex) {
  std::mt19937_64 r(6);
  const HashKey a = {{r(), r(), r(), r()}};
  const HashKey b = {{r(), r(), r(), r()}};
  int same = 0;
  for (uint64_t n = 0; n < 100000; ++n) {
    same += (hash_head(a, n, 0) >> 54) == (hash_head(b, n, 0) >> 54);
  }
  EXPECT_LT(same, 1000);  // 100 expected
}

}  // namespace
}  // namespace words
