// Text saved in the Windows code page: its quotation marks, dashes and signs are the characters
// they are there, as in the same text saved as UTF-8; DOS text keeps its umlauts.
#include <gtest/gtest.h>

#include <cstdint>

#include "harness.hpp"
#include "model.hpp"

namespace e2e {
namespace {

// The text as the Windows code page stores it: characters up to U+00FF as their byte, the
// others of the code page at 0x80..0x9F.
std::string windows_of(const std::string& utf8) {
  static const std::pair<uint32_t, char> high[] = {
      {0x20AC, '\x80'}, {0x201A, '\x82'}, {0x201E, '\x84'}, {0x2026, '\x85'}, {0x2013, '\x96'},
      {0x2014, '\x97'}, {0x2018, '\x91'}, {0x2019, '\x92'}, {0x201C, '\x93'}, {0x201D, '\x94'},
      {0x2122, '\x99'}, {0x0160, '\x8A'}, {0x0152, '\x8C'}, {0x017D, '\x8E'}, {0x0178, '\x9F'}};
  std::string out;
  for (size_t i = 0; i < utf8.size();) {
    const auto b = static_cast<unsigned char>(utf8[i]);
    uint32_t code = b;
    size_t length = 1;
    if (b >= 0xE0) {
      code = ((b & 0x0Fu) << 12) | ((utf8[i + 1] & 0x3Fu) << 6) | (utf8[i + 2] & 0x3Fu);
      length = 3;
    } else if (b >= 0xC0) {
      code = ((b & 0x1Fu) << 6) | (utf8[i + 1] & 0x3Fu);
      length = 2;
    }
    i += length;
    if (code < 0x100) {
      out += static_cast<char>(code);
      continue;
    }
    bool found = false;
    for (const auto& [c, byte] : high) {
      if (c == code) out += byte, found = true;
    }
    EXPECT_TRUE(found) << code;
  }
  return out;
}

// „Grüße“, sagte Horváth – 5 € für den ‚Kaffee‘. / Er sagt’s — und geht… Marke™ Straße
const std::string GERMAN_UTF8 =
    "\xE2\x80\x9EGr\xC3\xBC\xC3\x9F"
    "e\xE2\x80\x9C, sagte Horv\xC3\xA1th \xE2\x80\x93 5 \xE2\x82\xAC f\xC3\xBCr den "
    "\xE2\x80\x9AKaffee\xE2\x80\x98.\r\n"
    "Er sagt\xE2\x80\x99s \xE2\x80\x94 und geht\xE2\x80\xA6 Marke\xE2\x84\xA2 Stra\xC3\x9F"
    "e\r\n";
const std::vector<std::string> GERMAN_WORDS = {"gruesse", "sagte", "horvath",    "euro",
                                               "fuer",    "den",   "kaffee",     "sagt",
                                               "und",     "geht",  "markemarke", "strasse"};

TEST(WindowsText, SameTextInWindowsCodePageAndUtf8GivesTheSameResults) {
  const std::string windows = windows_of(GERMAN_UTF8);
  ASSERT_EQ(windows.find('\xC3'), std::string::npos);
  for (const bool nohtml : {false, true}) {
    std::vector<std::string> args = {"t.txt"};
    if (nohtml) args.push_back("-nohtml");
    std::map<std::string, std::string> expected = model_result_files(GERMAN_WORDS);
    expected["woerter.nicht"] = "";
    expected["woerter.sonderzeichen"] = crlf({LOG_HEADER});
    for (const std::string& input : {GERMAN_UTF8, windows}) {
      Workdir dir;
      dir.write("t.txt", input);
      const RunResult r = run_program(dir, args);
      EXPECT_EQ(normalise_elapsed(r.out), model_console("t.txt", 2, 7, GERMAN_WORDS.size()));
      expected["t.txt"] = input;
      EXPECT_EQ(dir.files(), expected) << "nohtml " << nohtml << " utf8 " << (input != windows);
    }
  }
}

// Umlauts of the DOS code page (0x81 0x84 0x94 0x8E 0x99 0x9A) and its sharp s (0xE1), with no
// Windows letter among them: read by the conversion table as before.
TEST(WindowsText, DosTextKeepsItsUmlauts) {
  Workdir dir;
  const std::string input =
      "Gr\x81\xE1"
      "e aus K\x94ln: \x84pfel f\x81r \x8Erger, \x99l und \x9A"
      "bel.\r\n";
  dir.write("t.txt", input);
  const RunResult r = run_program(dir, {"t.txt"});
  const std::vector<std::string> words = {"gruesse", "aus", "koeln", "aepfel", "fuer",
                                          "aerger",  "oel", "und",   "uebel"};
  EXPECT_EQ(normalise_elapsed(r.out), model_console("t.txt", 1, 8, words.size()));
  std::map<std::string, std::string> expected = model_result_files(words);
  expected["t.txt"] = input;
  expected["woerter.nicht"] = "";
  expected["woerter.sonderzeichen"] = crlf({LOG_HEADER});
  EXPECT_EQ(dir.files(), expected);
}

std::string rejected(const std::string& character, int code, const std::string& word) {
  return "Zeichen " + character + " (" + std::to_string(code) + ") im Wort \"" + word +
         "\" nicht erlaubt.";
}

// Files around the decision: W counts the Windows letters and the closing quotation mark
// (0xC4 0xD6 0xDC 0xDF 0xE4 0xF6 0xFC 0x93), D the DOS letters (0x81 0x84 0x8E 0x94 0x99 0x9A
// 0xE1); Windows text when W > 0 and W >= D.
TEST(WindowsText, TheDecisionAndEveryByteFrom0x80To0x9F) {
  struct Case {
    std::string name;
    std::string input;
    std::vector<std::string> words;
    int converted;
    std::vector<std::string> log;
  };
  // Each of the 32 bytes between "ab" and "cd", and enough Windows letters (W = 8 against the
  // six DOS letters among the 32).
  std::string every = "x\xE4\xF6\xFC\xC4\xD6\xDC\xDF";
  for (int b = 0x80; b < 0xA0; ++b) every += std::string(" ab") + static_cast<char>(b) + "cd";
  const Case cases[] = {
      {"W = D", "\x84wort\x93", {"wort"}, 0, {}},
      {"W = D + 1", "\x84wort\x93 \xE4x", {"wort", "aex"}, 1, {}},
      {"W = D - 1", "\x84wort\x93 \x84", {}, 2, {rejected("\x93", 147, "aewort\x93")}},
      {"W = 0", "h\xE1us \x80", {"hssus"}, 1, {rejected("\x80", 128, "\x80")}},
      {"quotes only",
       "\x84Haus\x93 sagt \x84"
       "er\x93",
       {"haus", "sagt"},
       0,
       {}},
      {"0x80 only", "5 \x80 Preis", {"preis"}, 0, {rejected("\x80", 128, "\x80")}},
      {"every byte",
       every,
       {"xaeoeueaeoeuess", "abeurocd", "abuecd", "abfcd", "abscd", "aboecd", "abzcd", "abmarkecd",
        "abscd", "aboecd", "abzcd", "abycd"},
       18,
       {rejected("\x88", 136,
                 "ab\x88"
                 "cd"),
        rejected("\x8D", 141,
                 "ab\x8D"
                 "cd"),
        rejected("\x8F", 143,
                 "ab\x8F"
                 "cd"),
        rejected("\x90", 144,
                 "ab\x90"
                 "cd"),
        rejected("\x98", 152,
                 "ab\x98"
                 "cd"),
        rejected("\x9D", 157,
                 "ab\x9D"
                 "cd")}},
  };
  for (const Case& c : cases) {
    Workdir dir;
    dir.write("t.txt", c.input);
    const RunResult r = run_program(dir, {"t.txt"});
    ModelTable distinct;
    for (const std::string& w : c.words) model_register(distinct, w);
    EXPECT_EQ(normalise_elapsed(r.out), model_console("t.txt", 1, c.converted, distinct.size()))
        << c.name;
    std::map<std::string, std::string> expected = model_result_files(c.words);
    expected["t.txt"] = c.input;
    expected["woerter.nicht"] = "";
    std::vector<std::string> log = {LOG_HEADER};
    log.insert(log.end(), c.log.begin(), c.log.end());
    expected["woerter.sonderzeichen"] = crlf(log);
    EXPECT_EQ(dir.files(), expected) << c.name;
  }
}

}  // namespace
}  // namespace e2e
