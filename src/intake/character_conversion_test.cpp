/*
 * Checks the byte conversion against a second model that turns one byte at a time into its
 * replacement and its count. The model looks a byte up in a map filled from two literal lists; for
 * Windows text it asks unicode_replacement instead, which ties that code page to the conversion of
 * UTF-8 characters. Single bytes and long random texts are compared with this model, the random
 * ones through both converters, while a set of short texts is compared with results written out by
 * hand.
 */
#include "intake/character_conversion.hpp"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <random>
#include <utility>
#include <vector>

#include "intake/utf8_conversion.hpp"

namespace intake {
namespace {

// The conversion of every byte, written out by byte range.
std::map<int, std::string> expected_replacements() {
  std::map<int, std::string> r = {
      {0x81, "ue"}, {0x84, "ae"}, {0x8E, "ae"}, {0x94, "oe"}, {0x99, "oe"}, {0x9A, "ue"},
  };
  // The position gives the byte: entry i belongs to 0xA0 + i, so entry 65 is 0xE1, "ss". An entry
  // left out or added would shift all that follow it.
  const std::vector<std::string> from_a0 = {
      " ",         " ",       "cent", "pfund",       "waehrung", "yen",   " ",  "paragraph", " ",
      "copyright", "a",       " ",    " ",           "",         "marke", "-",  "grad",      " ",
      "2",         "3",       " ",    "mikro",       "cr",       "-",     " ",  "1",         "grad",
      " ",         "viertel", "halb", "dreiviertel", " ",        "a",     "a",  "a",         "a",
      "ae",        "a",       "ae",   "c",           "e",        "e",     "e",  "e",         "i",
      "i",         "i",       "i",    "d",           "n",        "o",     "o",  "o",         "o",
      "oe",        "x",       "o",    "u",           "u",        "u",     "ue", "y",         "th",
      "ss",        "a",       "ss",   "a",           "a",        "ae",    "a",  "ae",        "c",
      "e",         "e",       "e",    "e",           "i",        "i",     "i",  "i",         "d",
      "n",         "o",       "o",    "o",           "o",        "oe",    " ",  "o",         "u",
      "u",         "u",       "ue",   "y",           "th",       "y",
  };
  for (size_t i = 0; i < from_a0.size(); ++i) r[0xA0 + static_cast<int>(i)] = from_a0[i];
  return r;
}

const std::string SEPARATORS = "\t!\"#$%&'()*+,./:;<=>?@[\\]_`{|}~";

// The characters of the Windows code page at 0x80..0x9F (0 where it assigns none).
constexpr uint32_t WINDOWS_1252[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// What one byte becomes, and whether it counts. In Windows text the characters that the code
// page puts at 0x80..0x9F and at 0xE1 convert as a UTF-8 file converts them.
std::pair<std::string, int64_t> expected_conversion(int b, CodePage page = CodePage::latin1_dos) {
  // 0xE1 is singled out because it lies outside the 0x80 to 0x9F block and yet differs between the
  // code pages: "ss" by default, "a" in Windows text. A code of 0 sends the byte on to the common
  // tables, so 0x81 is "ue" in Windows text too.
  const uint32_t code = b == 0xE1 ? 0xE1 : b >= 0x80 && b < 0xA0 ? WINDOWS_1252[b - 0x80] : 0;
  if (page == CodePage::windows && code != 0) {
    bool counted = false;
    const std::optional<std::string_view> replacement = unicode_replacement(code, counted);
    if (replacement) return {std::string(*replacement), counted ? 1 : 0};
    // A character without a replacement keeps its original byte and is not counted; it is not
    // looked up in the tables below.
    return {std::string(1, static_cast<char>(b)), 0};
  }
  // Built on the first call only, since the random texts ask for this conversion once or twice per
  // byte.
  static const auto replacements = expected_replacements();
  const auto r = replacements.find(b);
  // The map comes before the separators because both can give a space, but only the map counts:
  // 0xA0 gives a space and 1, "." a space and 0.
  if (r != replacements.end()) return {r->second, 1};
  if (SEPARATORS.find(static_cast<char>(b)) != std::string::npos) return {" ", 0};
  if (b >= 'A' && b <= 'Z') return {std::string(1, static_cast<char>(b + 32)), 0};
  return {std::string(1, static_cast<char>(b)), 0};
}

TEST(CharacterConversion, EveryByteValue) {
  // The 6 bytes below 0xA0 and the 96 from there to 0xFF make 102, the size of CONVERSION_TABLE; a
  // slip in the positional list stops the test here.
  ASSERT_EQ(expected_replacements().size(), 102u);
  for (const CodePage page : {CodePage::latin1_dos, CodePage::windows}) {
    for (int b = 0; b < 256; ++b) {
      const std::string in(1, static_cast<char>(b));
      std::string out;
      const int64_t count = convert_characters(in, out, page);
      const auto want = expected_conversion(b, page);
      // The byte is reported as a number, since many of the values cannot be printed.
      EXPECT_EQ(out, want.first) << "byte " << b << " windows " << (page == CodePage::windows);
      EXPECT_EQ(count, want.second) << "byte " << b << " windows " << (page == CodePage::windows);
    }
  }
}

// Long texts, mostly plain ASCII with bytes of every value among them, converted at once.
TEST(CharacterConversion, LongMixedTexts) {
  // The fixed seed gives the same texts in each run, so a failure can be repeated.
  std::mt19937 r(5);
  for (int round = 0; round < 200; ++round) {
    const CodePage page = round % 2 == 0 ? CodePage::latin1_dos : CodePage::windows;
    std::string in;
    std::string want;
    int64_t want_count = 0;
    const size_t length = r() % 10000;
    // Sets the mix for the whole text: with 1 each byte is drawn from all 256 values, with 40
    // about one in 40 is and the others are printable ASCII, 32 to 126. Long plain runs and dense
    // special bytes thus both occur.
    const unsigned rare = 1 + r() % 40;
    for (size_t i = 0; i < length; ++i) {
      const int b = r() % rare == 0 ? static_cast<int>(r() % 256) : static_cast<int>(32 + r() % 95);
      in += static_cast<char>(b);
      want += expected_conversion(b, page).first;
      want_count += expected_conversion(b, page).second;
    }
    // The page must be passed in the calls below, as a default argument does not carry over to a
    // function pointer.
    for (const auto convert : {convert_characters, convert_characters_without_vectors}) {
      // Text already in the output must survive, which shows that the converters append.
      std::string out = "kept:";
      EXPECT_EQ(convert(in, out, page), want_count);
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
  // Some literals are split after a hex escape because the escape takes in every hex digit that
  // follows: "\xDF" joined to "e" would be read as one longer number.
  const Case cases[] = {
      {"", "", 0},
      {"gr\xF6\xDF"
       "e",
       "groesse", 2},
      {"a.b,c", "a b c", 0},
      {"ende.", "ende ", 0},
      {"\xA0", " ", 1},
      {"\xAB"
       "haus\xBB \xBB"
       "haus\xAB",
       " haus   haus ", 4},
      {"it\xB4s \xA1"
       "hola! \xBF"
       "que? 5\xB1"
       "2 6\xF7"
       "3",
       "it s  hola   que  5 2 6 3", 5},
      {"silben\xAD"
       "trennung \xAD"
       "wort\xAD \xAD",
       "silbentrennung wort ", 4},
      {"s\xF8ren \xD8l \xDE\xF3rarinsson sigur\xF0ur \xD0", "soren ol thorarinsson sigurdur d", 6},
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
