// Files saved as UTF-16 with a byte order mark read as the same text saved as UTF-8: the input,
// and the list of forbidden words.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>

#include "harness.hpp"
#include "model.hpp"

namespace e2e {
namespace {

// The code points of well-formed UTF-8.
std::vector<uint32_t> code_points(const std::string& utf8) {
  // Works on trust: nothing checks the continuation bytes or the end of the string, so a caller
  // must pass whole sequences, as the literals here are.
  std::vector<uint32_t> codes;
  for (size_t i = 0; i < utf8.size();) {
    const auto b = static_cast<unsigned char>(utf8[i]);
    // The lead byte alone gives the length of the sequence, so `i` steps from lead byte to lead
    // byte and never stops on a continuation byte.
    const size_t n = b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
    // The shift leaves just the payload bits of the lead byte: 0x1F for two bytes, 0x0F for three,
    // 0x07 for four. For the euro sign E2 82 AC the code grows from 0x2 to 0x82 to 0x20AC, six
    // bits with each further byte.
    uint32_t code = n == 1 ? b : b & (0x7Fu >> n);
    for (size_t k = 1; k < n; ++k) code = (code << 6) | (utf8[i + k] & 0x3Fu);
    codes.push_back(code);
    i += n;
  }
  return codes;
}

// Gives units as numbers, with no byte order and no mark yet. That lets a test insert lone
// surrogates or control units between them before utf16_file turns them into bytes.
std::vector<uint16_t> utf16_units(const std::string& utf8) {
  std::vector<uint16_t> units;
  for (const uint32_t c : code_points(utf8)) {
    if (c < 0x10000) {
      units.push_back(static_cast<uint16_t>(c));
    } else {
      // Above U+FFFF the 20 bits left after taking off 0x10000 are split ten and ten. U+1F600
      // leaves 0xF600, which gives 0xD800 + 0x3D = 0xD83D and 0xDC00 + 0x200 = 0xDE00.
      units.push_back(static_cast<uint16_t>(0xD800 + ((c - 0x10000) >> 10)));
      units.push_back(static_cast<uint16_t>(0xDC00 + ((c - 0x10000) & 0x3FF)));
    }
  }
  return units;
}

// The units with the byte order mark of `big` or little endian in front.
std::string utf16_file(const std::vector<uint16_t>& units, bool big) {
  // The mark has to agree with the order the loop writes: 0x20AC becomes 20 AC after FE FF, and AC
  // 20 after FF FE. With no units the result is the mark alone, which one of the cases below uses.
  std::string bytes = big ? "\xFE\xFF" : "\xFF\xFE";
  for (const uint16_t u : units) {
    const char low = static_cast<char>(u & 0xFF);
    const char high = static_cast<char>(u >> 8);
    bytes += big ? high : low;
    bytes += big ? low : high;
  }
  return bytes;
}

// `code` is the code point of `character` in decimal and is not derived from it, so the two must
// be kept in step: 128512 is 0x1F600, 65533 is 0xFFFD.
std::string rejected(const std::string& character, int code, const std::string& word) {
  return "Zeichen " + character + " (" + std::to_string(code) + ") im Wort \"" + word +
         "\" nicht erlaubt.";
}

// „Grüße aus Köln“, sagte die Bäckerin – 5 € für Straßenkaffee. / Lach😀 weiter
const std::string GERMAN =
    "\xE2\x80\x9EGr\xC3\xBC\xC3\x9F"
    "e aus K\xC3\xB6ln\xE2\x80\x9C, sagte die B\xC3\xA4"
    "ckerin \xE2\x80\x93 5 \xE2\x82\xAC f\xC3\xBCr Stra\xC3\x9F"
    "enkaffee.\r\n"
    "Lach\xF0\x9F\x98\x80 weiter\r\n";
// Neither the lone 5 nor the word with the emoji gives an entry: the second goes to the log of
// rejected characters instead.
const std::vector<std::string> GERMAN_WORDS = {
    "gruesse",   "aus",  "koeln", "sagte",          "die",
    "baeckerin", "euro", "fuer",  "strassenkaffee", "weiter"};

TEST(Utf16Run, SameTextAsUtf8AndUtf16GivesTheSameResults) {
  // One expectation serves all inputs and both settings of -nohtml; just the entry for the input
  // file itself changes from round to round.
  std::map<std::string, std::string> expected = model_result_files(GERMAN_WORDS);
  expected["woerter.nicht"] = "";
  expected["woerter.sonderzeichen"] =
      crlf({LOG_HEADER, rejected("\xF0\x9F\x98\x80", 128512, "lach\xF0\x9F\x98\x80")});
  const std::pair<std::string, std::string> inputs[] = {
      {"UTF-8", GERMAN},
      {"UTF-8 with its mark", "\xEF\xBB\xBF" + GERMAN},
      {"UTF-16LE", utf16_file(utf16_units(GERMAN), false)},
      {"UTF-16BE", utf16_file(utf16_units(GERMAN), true)},
  };
  for (const bool nohtml : {false, true}) {
    for (const auto& [name, input] : inputs) {
      Workdir dir;
      dir.write("t.txt", input);
      std::vector<std::string> args = {"t.txt"};
      if (nohtml) args.push_back("-nohtml");
      const RunResult r = run_program(dir, args);
      // Seven conversions: the umlauts and sharp s of the first line make six, the euro sign the
      // seventh. Quotation marks and the dash do not count.
      EXPECT_EQ(normalise_elapsed(r.out), model_console("t.txt", 2, 7, GERMAN_WORDS.size()))
          << name << " nohtml " << nohtml;
      EXPECT_EQ(r.exit_status, 0) << name;
      expected["t.txt"] = input;
      // Compares names and contents together, so a missing result file or a changed input fails
      // here too.
      EXPECT_EQ(dir.files(), expected) << name << " nohtml " << nohtml;
    }
  }
}

// What the decoding gives goes on as those UTF-8 bytes would: a surrogate without its partner
// is U+FFFD, a byte left over at the end goes, U+001A ends the data and U+0000 its line; a 0x1A
// byte inside a unit is no end mark.
TEST(Utf16Run, BrokenUnitsEndMarksAndNul) {
  const std::string FFFD = "\xEF\xBF\xBD";
  struct Case {
    std::string name;
    std::vector<uint16_t> units;
    std::string extra;  // bytes after the units
    int lines;
    int converted;
    std::vector<std::string> words;
    std::vector<std::string> log;
  };
  const auto units_of = [](const std::string& s) { return utf16_units(s); };
  // `a` is taken by value and returned, so calls can be nested to put a single odd unit between
  // two pieces of text.
  const auto join = [](std::vector<uint16_t> a, const std::vector<uint16_t>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
  };
  // The expected words show how far each fault reaches. 0xD800 before "x" costs one unit, and the
  // x stays in the rejected word. After the end mark "drei" and "vier" are gone, while after NUL
  // just "zwei" is lost and the next line still counts, hence two lines.
  const Case cases[] = {
      {"lone high surrogate",
       join(join(units_of("Wort"), {0xD800}), units_of("x ende")),
       "",
       1,
       0,
       {"ende"},
       {rejected(FFFD, 65533, "wort" + FFFD + "x")}},
      {"lone low surrogate at the end",
       join(units_of("haus "), {0xDC00}),
       "",
       1,
       0,
       {"haus"},
       {rejected(FFFD, 65533, FFFD)}},
      {"high surrogate at the end",
       join(units_of("haus "), {0xD83D}),
       "",
       1,
       0,
       {"haus"},
       {rejected(FFFD, 65533, FFFD)}},
      {"odd last byte", units_of("haus garten"), "\x41", 1, 0, {"haus", "garten"}, {}},
      {"end mark",
       join(join(units_of("eins zwei"), {0x1A}), units_of("drei\r\nvier\r\n")),
       "",
       1,
       0,
       {"eins", "zwei"},
       {}},
      {"NUL",
       join(join(units_of("eins"), {0x0000}), units_of("zwei\r\ndrei\r\n")),
       "",
       2,
       0,
       {"eins", "drei"},
       {}},
      // U+011A (E with caron) holds the byte 0x1A in UTF-16.
      {"0x1A byte in a unit",
       units_of("\xC4\x9Arde und mehr"),
       "",
       1,
       1,
       {"erde", "und", "mehr"},
       {}},
      {"only the mark", {}, "", 0, 0, {}, {}},
  };
  for (const Case& c : cases) {
    // Both orders matter for the 0x1A case: U+011A is stored as 1A 01 in little endian and 01 1A
    // in big endian.
    for (const bool big : {false, true}) {
      Workdir dir;
      // The extra bytes are added after the encoding, since a single left-over byte cannot be
      // expressed as a unit.
      const std::string input = utf16_file(c.units, big) + c.extra;
      dir.write("t.txt", input);
      const RunResult r = run_program(dir, {"t.txt"});
      // The console reports different words, so the number comes from a model table and a case may
      // list a word twice.
      ModelTable distinct;
      for (const std::string& w : c.words) model_register(distinct, w);
      EXPECT_EQ(normalise_elapsed(r.out),
                model_console("t.txt", c.lines, c.converted, distinct.size()))
          << c.name << " big " << big;
      std::map<std::string, std::string> expected = model_result_files(c.words);
      expected["t.txt"] = input;
      expected["woerter.nicht"] = "";
      // The header is expected even when nothing was rejected.
      std::vector<std::string> log = {LOG_HEADER};
      log.insert(log.end(), c.log.begin(), c.log.end());
      expected["woerter.sonderzeichen"] = crlf(log);
      EXPECT_EQ(dir.files(), expected) << c.name << " big " << big;
    }
  }
}

TEST(Utf16Run, ForbiddenListInUtf16) {
  // Müller and Straße forbidden; the list saved by a Windows editor as "Unicode".
  const std::string list =
      "M\xC3\xBCller\r\nStra\xC3\x9F"
      "e\r\n";
  const std::string text =
      "M\xC3\xBCller wohnt in der Stra\xC3\x9F"
      "e\r\n";
  for (const bool big : {false, true}) {
    Workdir dir;
    // The list is UTF-16 but the text UTF-8, so the words match only if both are brought to the
    // same form.
    const std::string list_file = utf16_file(utf16_units(list), big);
    dir.write("woerter.nicht", list_file);
    dir.write("t.txt", text);
    const RunResult r = run_program(dir, {"t.txt"});
    // "in" is absent although the list does not name it: a word of two letters is not expected in
    // the results.
    const std::vector<std::string> words = {"wohnt", "der"};
    // The two conversions are the ü and ß of the text; those in the list are not added.
    EXPECT_EQ(normalise_elapsed(r.out), model_console("t.txt", 1, 2, words.size(), 2))
        << "big " << big;
    std::map<std::string, std::string> expected = model_result_files(words);
    expected["t.txt"] = text;
    expected["woerter.nicht"] = list_file;
    expected["woerter.sonderzeichen"] = crlf({LOG_HEADER});
    EXPECT_EQ(dir.files(), expected) << "big " << big;
  }
}

// In kilobytes, like peak_kb. Holding even a tenth of the input would exceed it.
constexpr long MEMORY_BOUND_KB = 64 * 1024;

// A UTF-16 file of a gigabyte is decoded as it is read, in bounded memory.
TEST(Utf16Run, AGigabyteInBoundedMemory) {
#if defined(SPRACHSIEB_SANITIZED)
  GTEST_SKIP() << "the sanitizers' own memory would hide the program's";
#endif
  // Grüße aus Köln – Straße 5 € Müller
  const std::string line =
      "Gr\xC3\xBC\xC3\x9F"
      "e aus K\xC3\xB6ln \xE2\x80\x93 Stra\xC3\x9F"
      "e 5 \xE2\x82\xAC M\xC3\xBCller\r\n";
  const std::vector<std::string> words = {"gruesse", "aus", "koeln", "strasse", "euro", "mueller"};
  // ü, ß, ö, ß, the euro sign and ü; must be changed together with `line`.
  const int converted_per_line = 6;
  // The mark is cut off because it may stand just once, at the start of the file; it is written
  // separately below.
  const std::string one = utf16_file(utf16_units(line), false).substr(2);
  // A line is 36 units or 72 bytes, so this gives 13,888,888 whole lines, just under a gigabyte.
  const long repeats = 1'000'000'000 / static_cast<long>(one.size());
  Workdir dir;
  {
    std::string block;
    for (int i = 0; i < 10000; ++i) block += one;
    FILE* f = std::fopen((dir.path + "/unicode.txt").c_str(), "wb");
    ASSERT_NE(f, nullptr);
    ASSERT_EQ(std::fwrite("\xFF\xFE", 1, 2, f), 2u);
    for (long done = 0; done < repeats; done += 10000) {
      // The last block is shorter: 8,888 lines remain after 1,388 full ones.
      const long n = std::min<long>(10000, repeats - done);
      // With the line as the item size, fwrite returns the number of lines written, which is
      // compared with `n`.
      ASSERT_EQ(std::fwrite(block.data(), one.size(), static_cast<size_t>(n), f),
                static_cast<size_t>(n));
    }
    // Must come before the run: until then the end of the text may still be in the stream's
    // buffer.
    std::fclose(f);
  }
  RunSettings settings;
  settings.timeout_seconds = 300;
  const RunResult r = run_program(dir, {"unicode.txt"}, settings);
  EXPECT_EQ(r.exit_status, 0);
  EXPECT_LT(r.peak_kb, MEMORY_BOUND_KB);
  // Every line counts each word once, so the table keeps the order of the first line.
  ModelTable table;
  // All counts are equal, so sorting by count has nothing but ties.
  for (const std::string& w : words) table.emplace_back(w, repeats);
  std::string sorts;
  const std::pair<ModelRule, const char*> rules[] = {{ModelRule::by_count, "woerter.anzahl"},
                                                     {ModelRule::alphabetical, "woerter.liste"},
                                                     {ModelRule::by_length, "woerter.laenge"}};
  // The table is sorted in place and carried on, so each rule starts from the order the one before
  // it left. The rules must stay in this sequence, which is also that of the "Sortieren" lines.
  for (const auto& [rule, name] : rules) {
    sorts += "Sortieren" + dots(model_sort(table, rule) / 100) + "\n";
    std::vector<std::string> lines;
    for (const auto& [w, count] : table) {
      // Just the list by count carries numbers, as in " 13888888 gruesse".
      lines.push_back(rule == ModelRule::by_count ? " " + std::to_string(count) + " " + w : w);
    }
    EXPECT_EQ(dir.read(name), crlf(lines)) << name;
  }
  EXPECT_EQ(normalise_elapsed(r.out),
            banner() + "0 verbotene Domains eingelesen.\nZu analysierende Datei: unicode.txt\n" +
                "Einlesen" + dots(static_cast<int>(repeats / 100)) + std::to_string(repeats) +
                " Zeilen \n" + std::to_string(repeats * converted_per_line) +
                " Extrazeichen gewandelt.\n" + std::to_string(words.size()) +
                " Woerter gefunden.\n" + sorts + elapsed_line());
}

}  // namespace
}  // namespace e2e
