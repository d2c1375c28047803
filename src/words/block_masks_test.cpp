/*
 * Compares the block classifiers with a plain loop over the bytes, first with one byte varied at
 * each place and then on random blocks.
 */
#include "words/block_masks.hpp"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace words {
namespace {

BlockMasks byte_by_byte(const std::string& block) {
  BlockMasks m{0, 0, 0};
  for (size_t i = 0; i < BLOCK_SIZE; ++i) {
    const char c = block[i];
    m.space |= uint64_t{c == ' '} << i;
    m.letter |= uint64_t{c >= 'a' && c <= 'z'} << i;
    m.digit |= uint64_t{c >= '0' && c <= '9'} << i;
  }
  return m;
}

void expect_masks(const std::string& block) {
  const BlockMasks want = byte_by_byte(block);
  // With SSE2, block_masks takes the vector path, so both implementations are tested; without it,
  // both calls run the word version.
  for (const BlockMasks got : {block_masks(block.data()), block_masks_by_words(block.data())}) {
    EXPECT_EQ(got.space, want.space);
    EXPECT_EQ(got.letter, want.letter);
    EXPECT_EQ(got.digit, want.digit);
  }
}

TEST(BlockMasks, EveryByteValueAtEveryPlace) {
  for (int b = 0; b < 256; ++b) {
    for (size_t at = 0; at < BLOCK_SIZE; ++at) {
      std::string block(BLOCK_SIZE, 'a');
      block[at] = static_cast<char>(b);
      expect_masks(block);
      // Among letters the neighbours set letter bits, among spaces space bits, so a bit spilling
      // over from the varied byte shows in either mask.
      std::string spaces(BLOCK_SIZE, ' ');
      spaces[at] = static_cast<char>(b);
      expect_masks(spaces);
    }
  }
}

TEST(BlockMasks, RandomBlocks) {
  std::mt19937 r(3);
  for (int round = 0; round < 5000; ++round) {
    std::string block(BLOCK_SIZE, ' ');
    for (char& c : block) c = static_cast<char>(r() % 256);
    expect_masks(block);
  }
}

}  // namespace
}  // namespace words
