// Whole analysis runs, compared byte for byte with what the rules give.
#include <gtest/gtest.h>

#include <algorithm>

#include "harness.hpp"
#include "model.hpp"

namespace e2e {
namespace {

// The small words "am" and "im" drop out of the expected results for this text, while Haus-Boot
// gives two entries, haus-boot and hausboot, and See-Haus gives just seehaus. The tagged line adds
// a second hausboot whether or not markup is removed, so one expectation serves both runs.
const std::string HAUS =
    crlf({"Das Haus am See.", "Haus-Boot im See, See-Haus!", "<p>Hausboot</p>"});

// The 6 counts distinct words, not occurrences: the expected counts add up to 8. One "Sortieren"
// line stands for each of the three sorted result files. Output has to go through
// normalise_elapsed before it is compared with this, because the real running time varies.
std::string haus_console() {
  return banner() + "0 verbotene Domains eingelesen.\n" + "Zu analysierende Datei: haus.txt\n" +
         "Einlesen3 Zeilen \n" + "0 Extrazeichen gewandelt.\n" + "6 Woerter gefunden.\n" +
         "Sortieren\nSortieren\nSortieren\n" + elapsed_line();
}

TEST(AnalysisRun, WorkedExampleWithAndWithoutMarkupRemoval) {
  for (const bool nohtml : {true, false}) {
    // A new directory for each pass, so the second run cannot pass on files left by the first.
    Workdir dir;
    dir.write("haus.txt", HAUS);
    const std::vector<std::string> args = nohtml ? std::vector<std::string>{"haus.txt", "-nohtml"}
                                                 : std::vector<std::string>{"haus.txt"};
    const RunResult r = run_program(dir, args);
    EXPECT_EQ(r.exit_status, 0);
    EXPECT_EQ(normalise_elapsed(r.out), haus_console());
    // The map names every file in the directory after the run, so an extra or absent file fails as
    // well as a wrong byte. woerter.nicht is not written by the test; the run itself creates it,
    // empty.
    const std::map<std::string, std::string> expected = {
        {"haus.txt", HAUS},
        {"woerter.nicht", ""},
        {"woerter.sonderzeichen", crlf({"Sonderzeichen, die nicht benutzt wurden:"})},
        {"woerter.anzahl",
         crlf({" 2 hausboot", " 2 see", " 1 haus", " 1 das", " 1 haus-boot", " 1 seehaus"})},
        {"woerter.liste", crlf({"das", "haus", "haus-boot", "hausboot", "see", "seehaus"})},
        {"woerter.laenge", crlf({"haus-boot", "hausboot", "seehaus", "haus", "das", "see"})},
    };
    EXPECT_EQ(dir.files(), expected) << "nohtml " << nohtml;
  }
}

}  // namespace
}  // namespace e2e

namespace e2e {
namespace {

// The arguments reading and found are strings because progress dots may come before the number:
// 1356 lines show as 13 dots and then 1356. The default for sorts fits inputs that need fewer than
// 100 passes in each sort, which show no dots there.
std::string console_for(const std::string& name, const std::string& reading, int forbidden,
                        int converted, const std::string& found,
                        const std::string& sorts = "Sortieren\nSortieren\nSortieren\n") {
  return banner() + std::to_string(forbidden) + " verbotene Domains eingelesen.\n" +
         "Zu analysierende Datei: " + name + "\n" + "Einlesen" + reading + " Zeilen \n" +
         std::to_string(converted) + " Extrazeichen gewandelt.\n" + found + " Woerter gefunden.\n" +
         sorts + elapsed_line();
}

// An empty text replaces the old results and the log; a run without a text to read shows the
// same console and leaves every file as it was.
TEST(AnalysisRun, EmptyTextReplacesOldResultsAndTheLogNoTextLeavesThem) {
  struct Case {
    std::vector<std::string> args;
    std::string shown_name;
    int status;  // no name: 2; a name that cannot be opened: 1
  };
  const Case cases[] = {{{}, "", 2},
                        {{"fehlt.txt"}, "fehlt.txt", 1},
                        {{"-nohtml", "-nonumber"}, "", 2},
                        {{"leer.txt"}, "leer.txt", 0}};
  for (const Case& c : cases) {
    Workdir dir;
    dir.write("leer.txt", "");
    // Old contents that no run on these inputs would produce, so a replaced file can be told from
    // an untouched one.
    for (const char* f : {"woerter.anzahl", "woerter.liste", "woerter.laenge"})
      dir.write(f, "alt\r\n");
    dir.write("woerter.sonderzeichen", "alte Zeilen\r\n");
    // Taken after the last write and without a woerter.nicht, so comparing with it also shows that
    // a run without a readable text does not create that file.
    const auto before = dir.files();
    const RunResult r = run_program(dir, c.args);
    EXPECT_EQ(r.exit_status, c.status) << c.shown_name;
    EXPECT_EQ(normalise_elapsed(r.out), console_for(c.shown_name, "0", 0, 0, "0"));
    const std::map<std::string, std::string> replaced = {
        {"leer.txt", ""},
        {"woerter.nicht", ""},
        {"woerter.sonderzeichen", crlf({LOG_HEADER})},
        {"woerter.anzahl", ""},
        {"woerter.liste", ""},
        {"woerter.laenge", ""},
    };
    EXPECT_EQ(dir.files(), c.status == 0 ? replaced : before) << c.shown_name;
  }
}

TEST(AnalysisRun, RejectedWordsAreLoggedInTextOrder) {
  Workdir dir;
  // "it\xB4s" converts to "it s", two words too short to count and none to log; x^y-z keeps
  // its ^; the third word holds two disallowed bytes.
  dir.write("t.txt",
            "It\xB4s x^y-z haus\n a\x80"
            "b^c x^y-z\n");
  const RunResult r = run_program(dir, {"t.txt"});
  EXPECT_EQ(normalise_elapsed(r.out), console_for("t.txt", "2", 0, 1, "1"));
  // The log has one line per rejected occurrence, so x^y-z appears twice. The word with two
  // disallowed bytes gets a single line, which names ^ although \x80 stands before it.
  EXPECT_EQ(dir.read("woerter.sonderzeichen"),
            crlf({LOG_HEADER, "Zeichen ^ (94) im Wort \"x^y-z\" nicht erlaubt.",
                  "Zeichen ^ (94) im Wort \"a\x80"
                  "b^c\" nicht erlaubt.",
                  "Zeichen ^ (94) im Wort \"x^y-z\" nicht erlaubt."}));
  EXPECT_EQ(dir.read("woerter.anzahl"), crlf({" 1 haus"}));
}

TEST(AnalysisRun, HighByteIsLoggedRawWithItsCode) {
  Workdir dir;
  // The literal is split after \x9F because a hex escape takes in every hex digit that follows,
  // and c and d are hex digits. The log shows the byte itself and its decimal value, 9 * 16 + 15 =
  // 159.
  dir.write("t.txt",
            "ab\x9F"
            "cd\n");
  run_program(dir, {"t.txt"});
  EXPECT_EQ(dir.read("woerter.sonderzeichen"), crlf({LOG_HEADER,
                                                     "Zeichen \x9F (159) im Wort \"ab\x9F"
                                                     "cd\" nicht erlaubt."}));
}

TEST(AnalysisRun, NonumberAndForbiddenList) {
  Workdir dir;
  dir.write("t.txt", "mp3 Beispiel bei spiel Beispiele 2006 haus-boot\n");
  // Two entries count: the blank lines are skipped, and case and surrounding spaces do not matter.
  // A word is dropped when it lies inside an entry, so bei and spiel go along with beispiel, but
  // beispiele and hausboot, which merely contain an entry, stay.
  dir.write("woerter.nicht", "  BEISPIEL  \r\n\r\n   \nboot\n");
  const std::string before = dir.read("woerter.nicht");
  RunResult r = run_program(dir, {"-nonumber", "t.txt"});
  EXPECT_EQ(normalise_elapsed(r.out), console_for("t.txt", "1", 2, 0, "3"));
  EXPECT_EQ(dir.read("woerter.anzahl"), crlf({" 1 beispiele", " 1 haus-boot", " 1 hausboot"}));
  EXPECT_EQ(dir.read("woerter.nicht"), before);
  // Without -nonumber mp3 comes back, but 2006 stays out: a word of digits alone is not counted
  // either way.
  r = run_program(dir, {"t.txt"});
  EXPECT_EQ(dir.read("woerter.liste"), crlf({"beispiele", "haus-boot", "hausboot", "mp3"}));
}

// A DOS text (its umlauts and sharp s from the DOS code page) with a Latin-1 byte among them.
TEST(AnalysisRun, ConversionCountAndUmlauts) {
  Workdir dir;
  // Five bytes are converted: \x94 to oe, \xE1 to ss twice, \x84 to ae, and the Latin-1 \xA0 to a
  // space, which separates maerchen from und.
  dir.write("t.txt",
            "Gr\x94\xE1"
            "e M\x84"
            "rchen\xA0"
            "und Stra\xE1"
            "e\n");
  const RunResult r = run_program(dir, {"t.txt"});
  EXPECT_EQ(normalise_elapsed(r.out), console_for("t.txt", "1", 0, 5, "4"));
  EXPECT_EQ(dir.read("woerter.liste"), crlf({"groesse", "maerchen", "strasse", "und"}));
}

// Counts past what 16 bits hold: 70,000 and exactly 65,536.
TEST(AnalysisRun, CountsBeyondSixteenBits) {
  std::string input;
  std::string hundred_haus, hundred_see;
  for (int k = 0; k < 100; ++k) {
    hundred_haus += "haus ";
    hundred_see += "see ";
  }
  // 700 lines of 100 give 70,000 haus; 655 lines of 100 plus 36 give 65,536 see. A 16-bit counter
  // would wrap to 4,464 and 0. The lines add up to 700 + 655 + 1 = 1356, hence 13 dots.
  for (int line = 0; line < 700; ++line) input += hundred_haus + "\n";
  for (int line = 0; line < 655; ++line) input += hundred_see + "\n";
  for (int k = 0; k < 36; ++k) input += "see ";
  input += "\n";
  Workdir dir;
  dir.write("t.txt", input);
  const RunResult r = run_program(dir, {"t.txt"});
  EXPECT_EQ(normalise_elapsed(r.out), console_for("t.txt", dots(13) + "1356", 0, 0, "2"));
  EXPECT_EQ(dir.read("woerter.anzahl"), crlf({" 70000 haus", " 65536 see"}));
  EXPECT_EQ(dir.read("woerter.liste"), crlf({"haus", "see"}));
}

// Words that first differ after their 8th byte, and after their 16th: the bytes after the shared
// start decide, also where the longer word comes first.
TEST(AnalysisRun, AlphabeticalOrderOfLongWordsWithLongCommonStarts) {
  // The counts fall from 6 to 1 in input order, so the order by count is fixed without ties.
  // kartoffelpuffer and kartoffelsalat first differ at byte 10; the donaudampfschiff words share
  // 16 bytes and part at byte 17, where a sorts before k although the word with a is longer.
  const std::pair<const char*, int> words[] = {
      {"kartoffel", 6},
      {"kartoffelpuffer", 5},
      {"kartoffelsalat", 4},
      {"donaudampfschiffkapitaen", 3},
      {"donaudampfschiffahrtskapitaen", 2},
      {"donaudampfschiffahrtsgesellschaft", 1},
  };
  std::string input;
  for (const auto& [word, count] : words) {
    for (int k = 0; k < count; ++k) input += std::string(word) + " ";
    input += "\n";
  }
  Workdir dir;
  dir.write("t.txt", input);
  const RunResult r = run_program(dir, {"t.txt"});
  EXPECT_EQ(normalise_elapsed(r.out), console_for("t.txt", "6", 0, 0, "6"));
  EXPECT_EQ(dir.read("woerter.anzahl"),
            crlf({" 6 kartoffel", " 5 kartoffelpuffer", " 4 kartoffelsalat",
                  " 3 donaudampfschiffkapitaen", " 2 donaudampfschiffahrtskapitaen",
                  " 1 donaudampfschiffahrtsgesellschaft"}));
  EXPECT_EQ(dir.read("woerter.liste"),
            crlf({"donaudampfschiffahrtsgesellschaft", "donaudampfschiffahrtskapitaen",
                  "donaudampfschiffkapitaen", "kartoffel", "kartoffelpuffer", "kartoffelsalat"}));
  EXPECT_EQ(dir.read("woerter.laenge"),
            crlf({"donaudampfschiffahrtsgesellschaft", "donaudampfschiffahrtskapitaen",
                  "donaudampfschiffkapitaen", "kartoffelpuffer", "kartoffelsalat", "kartoffel"}));
}

// 600 distinct words of two lengths in a scrambled order: enough lines, words and sort passes
// for dots in every phase.
TEST(AnalysisRun, DotsOfReadingWordsAndSorting) {
  std::string input;
  std::vector<std::string> words;
  // A fixed start value and unsigned arithmetic, which wraps by definition, give the same words on
  // every run.
  unsigned state = 12345;
  for (int i = 0; i < 600; ++i) {
    state = state * 1103515245u + 12345u;
    const int length = 3 + static_cast<int>((state >> 16) % 2);
    std::string w;
    for (int k = i; w.size() < static_cast<size_t>(length); k /= 26)
      w += static_cast<char>('a' + k % 26);
    w.back() = static_cast<char>('a' + (state >> 20) % 26);
    // The first two letters are the base-26 digits of i, which keeps the words distinct as long as
    // i stays below 26 * 26 = 676: i = 27 gives "bb" and then the rest. They are set after the
    // scrambled last letter, which sits at index 2 or 3 and is not overwritten.
    w[0] = static_cast<char>('a' + i % 26);
    w[1] = static_cast<char>('a' + (i / 26) % 26);
    words.push_back(w);
    input += w + "\n";
  }
  // Every seventh word comes once more, 86 in all, so the counts differ and the input has 686
  // lines.
  for (int i = 0; i < 600; i += 7) input += words[static_cast<size_t>(i)] + "\n";
  ModelTable table;
  int lines = 0;
  // Replays the input into the model one line at a time, one word per line. Each line ends in a
  // newline, so the loop misses none when find gives npos.
  for (size_t p = 0, q; (q = input.find('\n', p)) != std::string::npos; p = q + 1, ++lines) {
    model_register(table, input.substr(p, q - p));
  }
  std::string sorts;
  std::map<std::string, std::string> files;
  const std::pair<ModelRule, const char*> rules[] = {{ModelRule::by_count, "woerter.anzahl"},
                                                     {ModelRule::alphabetical, "woerter.liste"},
                                                     {ModelRule::by_length, "woerter.laenge"}};
  int most_passes = 0;
  for (const auto& [rule, name] : rules) {
    // The three sorts work on the same table one after another, so each starts from the order the
    // last one left. Changing the order of the rules would change the pass counts, and with them
    // the expected dots.
    const int passes = model_sort(table, rule);
    most_passes = std::max(most_passes, passes);
    sorts += "Sortieren" + dots(passes / 100) + "\n";
    std::vector<std::string> file_lines;
    for (const auto& [w, count] : table) {
      file_lines.push_back(rule == ModelRule::by_count ? " " + std::to_string(count) + " " + w : w);
    }
    files[name] = crlf(file_lines);
  }
  // With fewer than 100 passes in every sort no dots would be expected, and the check of the
  // sorting dots would prove nothing.
  ASSERT_GE(most_passes, 100) << "the input must make one sort show a dot";
  Workdir dir;
  dir.write("w.txt", input);
  const RunResult r = run_program(dir, {"w.txt"});
  EXPECT_EQ(normalise_elapsed(r.out),
            console_for("w.txt", dots(lines / 100) + std::to_string(lines), 0, 0,
                        dots(static_cast<int>(table.size()) / 100) + std::to_string(table.size()),
                        sorts));
  for (const auto& [name, bytes] : files) EXPECT_EQ(dir.read(name), bytes) << name;
}

}  // namespace
}  // namespace e2e
