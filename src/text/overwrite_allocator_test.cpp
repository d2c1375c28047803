#include "text/overwrite_allocator.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace text {
namespace {

TEST(OverwriteAllocator, GrowingLeavesTheBytesAsTheyStoodAndValuesGivenAreWritten) {
  std::vector<uint8_t, OverwriteAllocator<uint8_t>> bytes(64, 0xAB);
  bytes.resize(0);
  // Within the capacity the elements come back without being written.
  bytes.resize(64);
  for (uint8_t b : bytes) ASSERT_EQ(b, 0xAB);
  bytes.resize(0);
  bytes.resize(64, 7);
  for (uint8_t b : bytes) ASSERT_EQ(b, 7);
  bytes.push_back(9);
  EXPECT_EQ(bytes.back(), 9);
}

}  // namespace
}  // namespace text
