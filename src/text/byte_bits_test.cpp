/*
 * Checks byte_bits() against the plain loop of byte_bits_one_by_one() on random windows, then
 * against a mask worked out by hand.
 */
#include "text/byte_bits.hpp"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace text {
namespace {

TEST(ByteBits, AgreesWithOneByOne) {
  std::mt19937 r(4);
  for (int round = 0; round < 2000; ++round) {
    std::string window(64, ' ');
    // Few byte values, so that each stands at many places.
    for (char& c : window) c = static_cast<char>("\n\r\0\x80\xFF"[r() % 5]);
    const char c = window[r() % 64];
    const uint64_t want = byte_bits_one_by_one(window.data(), c);
    EXPECT_EQ(byte_bits(window.data(), c), want);
    // `c` was taken from the window itself, so at least one bit must be set.
    EXPECT_NE(want, 0u);
  }
  const std::string lf_at_ends = "\n" + std::string(62, 'a') + "\n";
  EXPECT_EQ(byte_bits(lf_at_ends.data(), '\n'), (uint64_t{1} << 63) | 1);
}

}  // namespace
}  // namespace text
