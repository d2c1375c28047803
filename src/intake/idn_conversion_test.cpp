/*
 * Checks the set of letters and their mapping, then the conversion of whole texts. The first tests
 * compare with literal tables. The last needs no expected text: it has random input converted both
 * ways into one ConvertedText and walks the two results word by word. The tests share no state.
 */
#include "intake/idn_conversion.hpp"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "intake/text_block.hpp"

namespace intake {
namespace {

TEST(IdnConversion, TheNinetyThreeLetters) {
  // ß, à to ÿ without ÷, and the lower-case letters of U+0100..U+017F without ĳ ŀ ŉ ſ.
  std::vector<uint32_t> expected = {0xDF};
  // Codes must be listed in ascending order, as the scan below finds them, because the vectors are
  // compared element by element. The count is 1 for ß, 31 from this loop and 61 from the string,
  // 93 in all.
  for (uint32_t c = 0xE0; c <= 0xFF; ++c) {
    if (c != 0xF7) expected.push_back(c);
  }
  const std::u32string lower = U"āăąćĉċčďđēĕėęěĝğġģĥħĩīĭįıĵķĸĺļľłńņňŋōŏőœŕŗřśŝşšţťŧũūŭůűųŵŷźżž";
  expected.insert(expected.end(), lower.begin(), lower.end());
  std::vector<uint32_t> found;
  for (uint32_t c = 0; c < 0x10000; ++c) {
    if (is_idn_letter(c)) found.push_back(c);
  }
  EXPECT_EQ(found.size(), 93u);
  EXPECT_EQ(found, expected);
}

TEST(IdnConversion, UpperCaseToItsLetter) {
  const std::pair<uint32_t, uint32_t> cases[] = {
      {U'Ä', U'ä'}, {U'Þ', U'þ'}, {U'Ø', U'ø'}, {U'Ÿ', U'ÿ'}, {U'ẞ', U'ß'}, {U'Ł', U'ł'},
      {U'Ž', U'ž'}, {U'Ŋ', U'ŋ'}, {U'ü', U'ü'}, {U'İ', 0},    {U'Ĳ', 0},    {U'Ŀ', 0},
      {U'×', 0},    {U'÷', 0},    {U'ŉ', 0},    {U'ſ', 0},    {U'a', 0},    {U'α', 0}};
  for (const auto& [code, letter] : cases) EXPECT_EQ(idn_letter_of(code), letter) << code;
}

struct Conversion {
  const char* prepared;
  TextReading reading;
  bool nohtml;
  const char* expected;
};

TEST(IdnConversion, ByTheReadingOfTheFile) {
  // The same byte depends on the reading: 0x9A is š as Windows text but ü in the row read as
  // bytes, and 0xE1 is á or ß. Characters outside the set take the ordinary conversion, so ĳ
  // becomes ij and ² becomes 2. In the last row &szlig lacks its semicolon, so only its & turns
  // into a space. Literals are split before an e because a hex escape would take it as another
  // digit.
  const Conversion cases[] = {
      {"M\xC3\xBCller \xC4\xB3s \xE1\xBA\x9E \xC2\xB2", TextReading::utf8, false,
       "m\xC3\xBCller ijs \xC3\x9F 2"},
      {"\xE2\x80\x9EGr\xC3\xBC\xC3\x9F"
       "e\xE2\x80\x9C",
       TextReading::utf8, false,
       " gr\xC3\xBC\xC3\x9F"
       "e "},
      {"\x8A\x9A\x9F\xE1\x93\x81", TextReading::windows, false,
       "\xC5\xA1\xC5\xA1\xC3\xBF\xC3\xA1 ue"},
      {"\x81\x84\x8E\x94\x99\x9A\xE1\xE9\x8A", TextReading::bytes, false,
       "\xC3\xBC\xC3\xA4\xC3\xA4\xC3\xB6\xC3\xB6\xC3\xBC\xC3\x9F\xC3\xA9\x8A"},
      {"m&uuml;ller &#322;&amp; &#955;&x; &szlig", TextReading::bytes, true,
       "m\xC3\xBCller \xC5\x82  \xCE\xBB x   szlig"},
  };
  for (const Conversion& c : cases) {
    std::string out;
    std::vector<DecodedCharacter> scratch;
    convert_idn_text(c.prepared, c.reading, c.nohtml, out, scratch);
    EXPECT_EQ(out, c.expected) << c.prepared;
  }
}

// The converted text and the second conversion have their spaces in the same places, and a word
// without one of the letters is the same in both.
TEST(IdnConversion, CutAtTheSamePlacesOnRandomText) {
  const std::vector<std::string> pieces = {"a",
                                           "Z",
                                           "-",
                                           " ",
                                           ".",
                                           "&",
                                           "&uuml;",
                                           "&#955;",
                                           "\xC3\xBC",
                                           "\xC3\x84",
                                           "\xC2\xA0",
                                           "\xC2\xAF",
                                           "\xC4\xB3",
                                           "\xE1\xBA\x9E",
                                           "\xE2\x80\x93",
                                           "\xCE\xB1",
                                           "\x81",
                                           "\xE1",
                                           "\x9A",
                                           "\xF8",
                                           "\xD7",
                                           "\xA9",
                                           "\xFF",
                                           "\x8D"};
  // A file is read as UTF-8 only when it is well-formed: the single bytes above 0x7F come last.
  const size_t utf8_pieces = 16;
  // The fixed seed gives the same text on every run, so a failure can be repeated.
  std::mt19937 random(29);
  for (const TextReading reading : {TextReading::utf8, TextReading::windows, TextReading::bytes}) {
    for (const bool nohtml : {false, true}) {
      std::string prepared;
      const size_t n = reading == TextReading::utf8 ? utf8_pieces : pieces.size();
      for (int i = 0; i < 20000; ++i) prepared += pieces[random() % n];
      ConvertedText text;
      text.keep_idn_text(true);
      text.clear(reading);
      // Converting the text twice also checks the join, where the second call goes on after the
      // first.
      convert_piece(prepared, nohtml, text);
      convert_piece(prepared, nohtml, text);
      text.seal();
      const std::string_view a = text.text();
      const std::string_view b = text.idn_text();
      size_t i = 0;
      size_t j = 0;
      size_t words = 0;
      while (i <= a.size() && j <= b.size()) {
        size_t ia = a.find(' ', i);
        size_t jb = b.find(' ', j);
        if (ia == std::string_view::npos) ia = a.size();
        if (jb == std::string_view::npos) jb = b.size();
        const std::string_view wa = a.substr(i, ia - i);
        const std::string_view wb = b.substr(j, jb - j);
        bool letter = false;
        // The letters take two bytes in UTF-8, from C3 9F (ß) to C5 BE (ž), so looking at pairs
        // finds them: C3 BC gives (3 << 6) | 0x3C = 0xFC, which is ü.
        for (size_t k = 0; k + 1 < wb.size(); ++k) {
          const auto c0 = static_cast<unsigned char>(wb[k]);
          const auto c1 = static_cast<unsigned char>(wb[k + 1]);
          if (c0 >= 0xC3 && c0 <= 0xC5 && (c1 & 0xC0) == 0x80 &&
              is_idn_letter(((c0 & 0x1Fu) << 6) | (c1 & 0x3Fu))) {
            letter = true;
          }
        }
        if (!letter) {
          ASSERT_EQ(wa, wb) << words;
        }
        ++words;
        i = ia + 1;
        j = jb + 1;
      }
      // A cursor ends at size() + 1 once its last word, possibly empty, is done: "a b" takes it
      // through 0, 2 and 4. Both get there together only when the texts have equally many spaces.
      EXPECT_EQ(i, a.size() + 1);
      EXPECT_EQ(j, b.size() + 1);
    }
  }
}

}  // namespace
}  // namespace intake
