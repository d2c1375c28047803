/*
 * Checks the width of the two padded banner lines, also for texts too long for the box, and the
 * rounding of the elapsed seconds.
 */
#include "driver/banner.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace driver {
namespace {

TEST(Banner, BuiltLinesKeepTheirWidth) {
  for (const std::string& version :
       std::vector<std::string>{"1.2", "", "10.20", std::string(35, '9')}) {
    EXPECT_EQ(banner_line_3("(c) Sprachsieb ", version).size(), 76u) << version;
  }
  EXPECT_EQ(banner_line_3("(c) Sprachsieb ", "1.2"),
            "# (c) Sprachsieb Version 1.2 - 2006 June 20" + std::string(32, ' ') + "#");
  // 36 characters are one more than the padding can absorb, so the line grows to 77.
  EXPECT_EQ(banner_line_3("(c) Sprachsieb ", std::string(36, '1')).size(), 77u);
  EXPECT_EQ(banner_line_4("https://example.org/software/sprachsieb.html").size(), 76u);
  EXPECT_EQ(banner_line_4(std::string(70, 'x')), "# URL: " + std::string(70, 'x') + "#");
}

TEST(Banner, ElapsedSecondsRoundHalvesUp) {
  EXPECT_EQ(elapsed_whole_seconds(10.0, 10.49), 0.0);
  // 10.5 and 102.5 are exact in binary, so these differences are true halves.
  EXPECT_EQ(elapsed_whole_seconds(10.0, 10.5), 1.0);
  EXPECT_EQ(elapsed_whole_seconds(100.0, 102.5), 3.0);
  EXPECT_EQ(elapsed_whole_seconds(100.0, 102.49), 2.0);
}

}  // namespace
}  // namespace driver
