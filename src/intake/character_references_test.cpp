/*
 * Checks the decoding of HTML references, both through the conversion of whole lines and by
 * calling decode_reference directly. The line tests go through a helper that starts with empty
 * output, so expected offsets count from the start of the result. They compare text, count and the
 * list of characters kept as they are, which must stay empty where the tables cover everything.
 */
#include "intake/character_references.hpp"

#include <gtest/gtest.h>

namespace intake {
namespace {

struct Converted {
  std::string text;
  int64_t count;
  std::vector<DecodedCharacter> decoded;
};

// Reads the line byte by byte unless `utf8` is set; the references themselves decode alike in both
// readings.
Converted convert(const std::string& prepared, bool utf8 = false) {
  Converted c;
  c.count = convert_html_characters(prepared, utf8 ? TextReading::utf8 : TextReading::bytes, c.text,
                                    c.decoded);
  return c;
}

TEST(CharacterReferences, NamedNumericAndMalformed) {
  struct Case {
    std::string in;
    std::string out;
    int64_t count;
  };
  // Malformed references show their parts converted as plain text: in "&#;&#x;&;" each "&", "#"
  // and ";" becomes a space and only the "x" is left. The long number in the row of controls would
  // overflow 64 bits if it were not capped.
  const Case cases[] = {
      {"m&uuml;ller", "mueller", 1},
      {"&auml;", "ae", 1},
      {"&nbsp;", " ", 1},
      {"5&euro;", "5euro", 1},
      {"a&#8211;b", "a b", 0},
      {"stra&szlig;e", "strasse", 1},
      {"&#228;&#xe4;&#x00E4;&#0000228;", "aeaeaeae", 4},
      {"&#65;&#x42;c", "abc", 0},
      {"&#9;&#127;&#0;&#xd800;&#1114112;&#99999999999999999999;", "      ", 0},
      {"&#128;", "euro", 1},
      {"&#150;", " ", 0},
      {"&#129;&#141;&#143;&#144;&#157;", "     ", 0},
      {"&#156;uvre", "oeuvre", 1},
      {"&thorn;", "th", 1},
      {"&laquo;hallo&raquo; &#187;ja&#171;", " hallo   ja ", 4},
      {"donau&shy;dampf&#173;schiff&SHY;", "donaudampfschiff", 3},
      {"&oslash;&eth;&iexcl;&iquest;&plusmn;&acute;&cedil;&divide;&brvbar;", "od       ", 9},
      {"&oelig;", "oe", 1},
      {"&amp;auml;", " auml ", 0},
      {"&lt;b&gt;", " b ", 0},
      {"&quot;x&apos;", " x ", 0},
      {"&auml", " auml", 0},
      {"&unbekannt;", " unbekannt ", 0},
      {"&#;&#x;&;", "     x   ", 0},
      {"a & b", "a   b", 0},
      {"&sup2;", "2", 1},
      {"&trade;", "marke", 1},
  };
  for (const Case& c : cases) {
    const Converted r = convert(c.in);
    EXPECT_EQ(r.text, c.out) << c.in;
    EXPECT_EQ(r.count, c.count) << c.in;
    EXPECT_TRUE(r.decoded.empty()) << c.in;
  }
}

// The letter alpha follows "x", so it starts at offset 1 and takes two bytes in UTF-8; the second
// character needs four.
TEST(CharacterReferences, CharactersOutsideTheTablesStayAndAreNoted) {
  const Converted r = convert("x&alpha;y &#x1F600;");
  EXPECT_EQ(r.text, "x\xCE\xB1y \xF0\x9F\x98\x80");
  ASSERT_EQ(r.decoded.size(), 2u);
  EXPECT_EQ(r.decoded[0].offset, 1u);
  EXPECT_EQ(r.decoded[0].length, 2u);
  EXPECT_EQ(r.decoded[0].code, 945u);
  EXPECT_EQ(r.decoded[1].code, 0x1F600u);
}

TEST(CharacterReferences, NamesIgnoreCaseAndMeanTheLowerCaseOne) {
  uint32_t code = 0;
  EXPECT_EQ(decode_reference("&Auml;", code), 6u);
  EXPECT_EQ(code, 228u);
  EXPECT_EQ(decode_reference("&THORN;", code), 7u);
  EXPECT_EQ(code, 254u);
  // The result is 8 and not 9, as the "x" after the ";" is not part of the reference. The code is
  // that of "dagger", 8224, since the capital is ignored.
  EXPECT_EQ(decode_reference("&Dagger;x", code), 8u);
  EXPECT_EQ(code, 8224u);
  EXPECT_EQ(decode_reference("&auml", code), 0u);
  EXPECT_EQ(decode_reference("&#x;", code), 0u);
}

// The first letter arrives as two UTF-8 bytes and goes through the plain conversion, the other as
// a reference; each adds 1 to the count.
TEST(CharacterReferences, InAUtf8File) {
  const Converted r = convert("gr\xC3\xB6&szlig;e", true);
  EXPECT_EQ(r.text, "groesse");
  EXPECT_EQ(r.count, 2);
}

}  // namespace
}  // namespace intake
