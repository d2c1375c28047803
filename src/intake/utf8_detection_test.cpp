#include "intake/utf8_detection.hpp"

#include <gtest/gtest.h>

#include <random>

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

// Byte by byte, without the check's skip over plain ASCII.
bool utf8_by_bytes(std::string_view data) {
  bool high = false;
  for (size_t i = 0; i < data.size();) {
    const auto b = static_cast<unsigned char>(data[i]);
    if (b < 0x80) {
      ++i;
      continue;
    }
    high = true;
    const int more = b >= 0xC2 && b <= 0xDF   ? 1
                     : b >= 0xE0 && b <= 0xEF ? 2
                     : b >= 0xF0 && b <= 0xF4 ? 3
                                              : -1;
    if (more < 0 || i + static_cast<size_t>(more) >= data.size()) return false;
    uint32_t code = b & (0x3F >> more);
    for (int k = 1; k <= more; ++k) {
      const auto c = static_cast<unsigned char>(data[i + k]);
      if ((c & 0xC0) != 0x80) return false;
      code = (code << 6) | (c & 0x3F);
    }
    const uint32_t least[] = {0, 0x80, 0x800, 0x10000};
    if (code < least[more] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return false;
    i += static_cast<size_t>(more) + 1;
  }
  return high;
}

// Long texts, mostly plain ASCII around well-formed characters of every length, sometimes with
// one byte changed, fed in pieces of random size: the check agrees with the byte-by-byte one.
TEST(Utf8Detection, AgreesWithACheckByteByByte) {
  std::mt19937 r(21);
  const std::string characters[] = {"\xC3\xBC",     "\xC3\x9F",         "\xE2\x80\x9E",
                                    "\xE2\x82\xAC", "\xF0\x9F\x98\x80", "\xEF\xBB\xBF",
                                    "\xDF\xBF"};
  int utf8 = 0;
  for (int round = 0; round < 3000; ++round) {
    std::string data;
    const size_t length = r() % 2000;
    while (data.size() < length) {
      if (r() % 12 == 0) {
        data += characters[r() % std::size(characters)];
      } else {
        data += static_cast<char>(' ' + r() % 95);
      }
    }
    // One byte changed, or a run of ASCII put in somewhere, perhaps inside a character.
    if (round % 3 == 0 && !data.empty()) data[r() % data.size()] = static_cast<char>(r() % 256);
    if (round % 3 == 1) data.insert(r() % (data.size() + 1), std::string(1 + r() % 12, 'x'));
    Utf8Check check;
    for (size_t at = 0; at < data.size();) {
      const size_t n = std::min<size_t>(data.size() - at, 1 + r() % 100);
      feed_utf8(check, std::string_view(data).substr(at, n));
      at += n;
    }
    const bool expected = utf8_by_bytes(data);
    ASSERT_EQ(is_utf8(check), expected) << "round " << round;
    utf8 += expected;
  }
  EXPECT_GT(utf8, 1000);  // both answers are met often
  EXPECT_LT(utf8, 2900);
}

}  // namespace
}  // namespace intake
