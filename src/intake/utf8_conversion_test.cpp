#include "intake/utf8_conversion.hpp"

#include <gtest/gtest.h>

namespace intake {
namespace {

TEST(Utf8Conversion, CharactersAndCounts) {
  struct Case {
    std::string in;
    std::string out;
    int64_t count;
  };
  const Case cases[] = {
      {"f\xC3\xBCr", "fuer", 1},  // ü
      {"m\xC3\xA4"
       "dchen",
       "maedchen", 1},  // ä
      {"stra\xC3\x9F"
       "e",
       "strasse", 1},                   // ß
      {"\xC3\xA1", "a", 1},             // á is a plain a here
      {"\xC3\xA9t\xC3\xA9", "ete", 2},  // é
      {"\xC2\xA0", " ", 1},             // no-break space counts, as its byte does
      {"\xC2\xA7", "paragraph", 1},
      {"\xC5\x81\xC3\xB3"
       "d\xC5\xBA",
       "lodz", 3},                             // Ł ó d ź
      {"\xC5\x82", "l", 1},                    // ł
      {"\xC5\x92uvre", "oeuvre", 1},           // Œ
      {"\xC4\xB3", "ij", 1},                   // ĳ
      {"\xC5\x89", "n", 1},                    // ŉ
      {"\xC4\xB8", "k", 1},                    // ĸ
      {"\xC4\x90\xC4\xA6\xC5\xA6", "dht", 3},  // Đ Ħ Ŧ
      {"\xC4\xB1", "i", 1},                    // ı
      {"\xC5\xBF", "s", 1},                    // ſ
      {"\xC5\x9F\xC4\x8D", "sc", 2},           // ş č
      {"\xC6\x92", "f", 1},                    // ƒ
      {"5\xE2\x82\xAC", "5euro", 1},
      {"x\xE2\x84\xA2", "xmarke", 1},
      {"\xE2\x80\x9EHaus\xE2\x80\x9C", " haus ", 0},  // „ “
      {"a\xE2\x80\x93"
       "b",
       "a b", 0},                      // en dash
      {"it\xE2\x80\x99s", "it s", 0},  // ’
      {"\xEF\xBB\xBF"
       "a",
       " a", 0},                                                    // byte order mark
      {"\xC2\x85", " ", 0},                                         // U+0085
      {"\xD0\xB6\xD0\xB0\xD1\x80", "\xD0\xB6\xD0\xB0\xD1\x80", 0},  // жар stays
      {"\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80", 0},                  // emoji stays
      {"\xC4\x80\xC5\xBE", "az", 2},  // first and last letters of the block
      {"a.b", "a b", 0},
      {"\xC2\xBBHallo\xC2\xAB \xC2\xABja\xC2\xBB", " hallo   ja ", 4},  // » « as quotes
      {"\xC2\xA1hola! \xC2\xBFqu\xC3\xA9? it\xC2\xB4s 5\xC2\xB1"
       "2",
       " hola   que  it s 5 2", 5},
      {"silben\xC2\xAD"
       "trennung \xC2\xAD",
       "silbentrennung ", 2},  // soft hyphen
      {"S\xC3\xB8ren \xC3\x9E\xC3\xB3rarinsson Sigur\xC3\xB0ur \xC3\x90\xC3\x98",
       "soren thorarinsson sigurdur do", 6},
  };
  for (const Case& c : cases) {
    std::string out;
    EXPECT_EQ(convert_utf8_characters(c.in, out), c.count) << c.in;
    EXPECT_EQ(out, c.out) << c.in;
  }
}

}  // namespace
}  // namespace intake
