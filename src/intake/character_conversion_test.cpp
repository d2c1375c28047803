#include "intake/character_conversion.hpp"

#include <gtest/gtest.h>

#include <map>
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

TEST(CharacterConversion, EveryByteValue) {
  const auto replacements = expected_replacements();
  ASSERT_EQ(replacements.size(), 102u);
  for (int b = 0; b < 256; ++b) {
    const std::string in(1, static_cast<char>(b));
    std::string out;
    const int64_t count = convert_characters(in, out);
    const auto r = replacements.find(b);
    if (r != replacements.end()) {
      EXPECT_EQ(out, r->second) << "byte " << b;
      EXPECT_EQ(count, 1) << "byte " << b;
    } else if (SEPARATORS.find(static_cast<char>(b)) != std::string::npos) {
      EXPECT_EQ(out, " ") << "byte " << b;
      EXPECT_EQ(count, 0) << "byte " << b;
    } else if (b >= 'A' && b <= 'Z') {
      EXPECT_EQ(out, std::string(1, static_cast<char>(b + 32))) << "byte " << b;
      EXPECT_EQ(count, 0) << "byte " << b;
    } else {
      EXPECT_EQ(out, in) << "byte " << b;
      EXPECT_EQ(count, 0) << "byte " << b;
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
