#include "simd/padded_buffer.hpp"

#include <gtest/gtest.h>

#include <cstring>

namespace simd {
namespace {

TEST(PaddedBuffer, PaddingStaysAfterTheData) {
  PaddedBuffer buffer;
  EXPECT_TRUE(buffer.empty());
  // Empty, it still has its padding, readable as zeros.
  for (size_t i = 0; i < PADDING; ++i) EXPECT_EQ(buffer.data()[i], '\0');
  buffer.resize(100);
  EXPECT_EQ(buffer.size(), 100u);
  std::memset(buffer.data(), 'x', buffer.size() + PADDING);
  buffer.resize(10);
  EXPECT_EQ(buffer.size(), 10u);
  EXPECT_EQ(buffer.data()[9], 'x');
  buffer.resize(300);
  EXPECT_EQ(buffer.data()[9], 'x');
  // The new bytes and the padding after them are written on growth.
  for (size_t i = 10 + PADDING; i < 300 + PADDING; ++i) ASSERT_EQ(buffer.data()[i], '\0') << i;
}

}  // namespace
}  // namespace simd
