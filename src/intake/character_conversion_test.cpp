#include "intake/character_conversion.hpp"

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <utility>
#include <vector>

namespace intake {
namespace {

// The conversion of every byte, written out by byte range.
std::map<int, std::string> expected_replacements() {
  std::map<int, std::string> r = {
      {0x81, "ue"}, {0x84, "ae"}, {0x8E, "ae"}, {0x94, "oe"}, {0x99, "oe"}, {0x9A, "ue"},
  };
  const std::vector<std::string> from_a0 = {
      " ",         "!",       "cent", "pfund",       "waehrung", "yen",   "|",  "paragraph", " ",
      "copyright", "a",       "<<",   " ",           " ",        "marke", "-",  "grad",      "+-",
      "2",         "3",       "'",    "mikro",       "cr",       "-",     ".",  "1",         "grad",
      ">>",        "viertel", "halb", "dreiviertel", "?",        "a",     "a",  "a",         "a",
      "ae",        "a",       "ae",   "c",           "e",        "e",     "e",  "e",         "i",
      "i",         "i",       "i",    "e",           "n",        "o",     "o",  "o",         "o",
      "oe",        "x",       "o",    "u",           "u",        "u",     "ue", "y",         "a",
      "ss",        "a",       "ss",   "a",           "a",        "ae",    "a",  "ae",        "c",
      "e",         "e",       "e",    "e",           "i",        "i",     "i",  "i",         "o",
      "n",         "o",       "o",    "o",           "o",        "oe",    ":",  "d",         "u",
      "u",         "u",       "ue",   "y",           "b",        "y",
  };
  for (size_t i = 0; i < from_a0.size(); ++i) r[0xA0 + static_cast<int>(i)] = from_a0[i];
  return r;
}

const std::string SEPARATORS = "\t!\"#$%&'()*+,./:;<=>?@[\\]_`{|}~";

// What one byte becomes, and whether it counts.
std::pair<std::string, int64_t> expected_conversion(int b) {
  static const auto replacements = expected_replacements();
  const auto r = replacements.find(b);
  if (r != replacements.end()) return {r->second, 1};
  if (SEPARATORS.find(static_cast<char>(b)) != std::string::npos) return {" ", 0};
  if (b >= 'A' && b <= 'Z') return {std::string(1, static_cast<char>(b + 32)), 0};
  return {std::string(1, static_cast<char>(b)), 0};
}

TEST(CharacterConversion, EveryByteValue) {
  ASSERT_EQ(expected_replacements().size(), 102u);
  for (int b = 0; b < 256; ++b) {
    const std::string in(1, static_cast<char>(b));
    std::string out;
    const int64_t count = convert_characters(in, out);
    EXPECT_EQ(out, expected_conversion(b).first) << "byte " << b;
    EXPECT_EQ(count, expected_conversion(b).second) << "byte " << b;
  }
}

// Long texts, mostly plain ASCII with bytes of every value among them, converted at once.
TEST(CharacterConversion, LongMixedTexts) {
  std::mt19937 r(5);
  for (int round = 0; round < 200; ++round) {
    std::string in;
    std::string want;
    int64_t want_count = 0;
    const size_t length = r() % 10000;
    const unsigned rare = 1 + r() % 40;
    for (size_t i = 0; i < length; ++i) {
      const int b = r() % rare == 0 ? static_cast<int>(r() % 256) : static_cast<int>(32 + r() % 95);
      in += static_cast<char>(b);
      want += expected_conversion(b).first;
      want_count += expected_conversion(b).second;
    }
    for (const auto convert : {convert_characters, convert_characters_without_vectors}) {
      std::string out = "kept:";
      EXPECT_EQ(convert(in, out), want_count);
      EXPECT_EQ(out, "kept:" + want);
    }
  }
}

TEST(CharacterConversion, TextsAndCounts) {
  struct Case {
    std::string in;
    std::string out;
    int64_t count;
  };
  const Case cases[] = {
      {"", "", 0},
      {"gr\xF6\xDF"
       "e",
       "groesse", 2},
      {"a.b,c", "a b c", 0},
      {"ende.", "ende ", 0},
      {"\xA0", " ", 1},
      {"\xAB"
       "haus\xBB",
       "<<haus>>", 2},
      {"it\xB4s", "it's", 1},
      {"\x80\x96^", "\x80\x96^", 0},
      {"\xE1", "ss", 1},
  };
  for (const Case& c : cases) {
    std::string out = "kept:";
    EXPECT_EQ(convert_characters(c.in, out), c.count) << c.in;
    EXPECT_EQ(out, "kept:" + c.out) << c.in;
  }
}

}  // namespace
}  // namespace intake
