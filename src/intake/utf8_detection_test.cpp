#include "intake/utf8_detection.hpp"

#include <gtest/gtest.h>

namespace intake {
namespace {

TEST(Utf8Detection, WholeDataDecides) {
  struct Case {
    std::string data;
    bool utf8;
  };
  const Case cases[] = {
      {"", false},
      {"plain ascii\r\n", false},
      {"f\xC3\xBCr", true},
      {"\xEF\xBB\xBFhaus", true},               // byte order mark
      {"\xE2\x82\xAC \xF0\x9F\x98\x80", true},  // euro sign, emoji
      {"f\xFCr", false},                        // Windows code page
      {"\xDF\xA0", true},                       // well-formed by chance: U+07E0
      {"gro\xDF\xA0 und gr\xF6\xDF"
       "e",
       false},                      // ... but not the whole file
      {"f\xC3", false},             // truncated at the end
      {"\xC3\x28", false},          // lead byte without continuation
      {"\xC0\xAF", false},          // overlong
      {"\xE0\x80\xAF", false},      // overlong
      {"\xED\xA0\x80", false},      // surrogate
      {"\xF4\x90\x80\x80", false},  // above U+10FFFF
      {"\xF5\x80\x80\x80", false},
      {"\x80", false},  // continuation byte alone
  };
  for (const Case& c : cases) {
    EXPECT_EQ(is_utf8_text(c.data), c.utf8) << testing::PrintToString(c.data);
  }
}

TEST(Utf8Detection, PiecesMaySplitACharacter) {
  Utf8Check check;
  EXPECT_TRUE(feed_utf8(check, "a\xE2"));
  EXPECT_TRUE(feed_utf8(check, "\x82"));
  EXPECT_FALSE(is_utf8(check));
  EXPECT_TRUE(feed_utf8(check, "\xAC"));
  EXPECT_TRUE(is_utf8(check));
}

}  // namespace
}  // namespace intake
