// The analysis with one worker and with several: the same console bytes and the same files,
// on random texts that reach every order-dependent part of a run, read in small blocks so that
// there are many of them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "driver/run.hpp"
#include "harness.hpp"
#include "in_process_run.hpp"

namespace e2e {
namespace {

// A random text: lines long and short, with CR LF or LF, markup (also across lines), character
// references, hyphenated words and words that a hyphen joins at a line end, words that are
// dropped for a disallowed character, digits, UTF-8 or Latin-1 letters, and runs of words that
// come back, so that counts rise and entries move.
std::string random_text(uint32_t seed, bool utf8) {
  std::mt19937 r(seed);
  const std::vector<std::string> common = {"haus", "see",  "boot",  "das",   "und",    "im",
                                           "wald", "feld", "stadt", "mauer", "garten", "weg"};
  const std::string ae = utf8 ? "\xC3\xA4" : "\xE4";
  const std::string sz = utf8 ? "\xC3\x9F" : "\xDF";
  const std::vector<std::string> pieces = {"<p>",
                                           "</p>",
                                           "<a\nhref=\"x\">",
                                           "<script>var a=1;\n</script>",
                                           "<!-- kommentar\n-->",
                                           "&auml;",
                                           "&#228;",
                                           "&#x20AC;",
                                           "&amp;",
                                           "e-mail",
                                           "haus-boot",
                                           "-",
                                           "--",
                                           "wo@rt",
                                           "preis$5",
                                           "k" + ae + "se",
                                           "stra" + sz + "e",
                                           "ab1",
                                           "2024",
                                           "x",
                                           "\t",
                                           "  ",
                                           "\r",
                                           "a\x01"
                                           "b",
                                           "\xA0",
                                           "lang-lang-lang-wort",
                                           "<b>fett</b>",
                                           "<i",
                                           ">",
                                           "&",
                                           ";"};
  std::string text;
  const int lines = 200 + static_cast<int>(r() % 400);
  for (int l = 0; l < lines; ++l) {
    // Mostly short lines, some long enough to come in pieces.
    const int words =
        r() % 20 == 0 ? 300 + static_cast<int>(r() % 900) : static_cast<int>(r() % 14);
    for (int w = 0; w < words; ++w) {
      const uint32_t kind = r() % 10;
      if (kind < 5) {
        text += common[r() % common.size()];
      } else if (kind < 7) {
        text += pieces[r() % pieces.size()];
      } else {
        // A new word now and then, so that the table grows and fills.
        const int length = 1 + static_cast<int>(r() % 12);
        for (int i = 0; i < length; ++i) text += static_cast<char>('a' + r() % 26);
      }
      text += r() % 6 == 0 ? "-" : "";
      text += ' ';
    }
    if (r() % 7 == 0) text += "zeilen-";
    text += r() % 3 == 0 ? "\r\n" : "\n";
  }
  return text;
}

TEST(Workers, SameConsoleAndFilesForAnyNumberOfWorkers) {
  for (uint32_t seed = 1; seed <= 4; ++seed) {
    const bool utf8 = seed % 2 == 0;
    const std::string text = random_text(seed, utf8);
    for (const std::string switches : {"", " -nohtml", " -nonumber", " -nohtml -nonumber"}) {
      // A full table too: its warning, and the words it no longer takes.
      for (const int64_t capacity : {words::MAX_WORDS, int64_t{150}}) {
        Workdir dir;
        dir.write("text.txt", text);
        dir.write("woerter.nicht", "wald\nstadt\nzzz\n");
        const std::string arguments = "text.txt" + switches;
        driver::AnalysisSettings settings;
        settings.sizes = {512, 100};
        settings.table_capacity = capacity;
        settings.workers = 1;
        const Outcome one = analyse(dir, arguments, settings);
        ASSERT_NE(one.files.at("woerter.anzahl"), "");
        for (const int workers : {2, 3, 16}) {
          for (const size_t block : {size_t{7}, size_t{300}}) {
            settings.workers = workers;
            settings.block = block;
            const Outcome many = analyse(dir, arguments, settings);
            const std::string what = "seed " + std::to_string(seed) + switches + ", capacity " +
                                     std::to_string(capacity) + ", " + std::to_string(workers) +
                                     " workers, blocks of " + std::to_string(block);
            EXPECT_TRUE(many.console == one.console) << what;
            EXPECT_TRUE(many.files == one.files) << what;
          }
        }
      }
    }
  }
}

// A text long enough for its most frequent words to stand thousands of counts apart, so that
// the workers count them as sums per block: two of them always come together (their counts
// never part), and from the middle on a word of the rare ones becomes the most frequent of all,
// passing each of them.
std::string frequent_words_text(uint32_t seed) {
  std::mt19937 r(seed);
  const std::vector<std::string> top = {"der", "die", "und", "in", "den", "von", "zu", "mit"};
  std::string text;
  for (int line = 0; line < 30000; ++line) {
    for (int w = 0; w < 9; ++w) {
      const uint32_t kind = r() % 100;
      if (line > 15000 && kind < 30) {
        text += "aufsteiger";
      } else if (kind < 60) {
        // Frequencies after a power law: der twice die, three times und, and so on.
        size_t k = 0;
        while (k + 1 < top.size() && r() % (k + 2) != 0) ++k;
        text += top[k];
      } else if (kind < 66) {
        text += "eins zwei";
      } else {
        for (int i = 0; i < 2 + static_cast<int>(r() % 3); ++i)
          text += static_cast<char>('a' + r() % 26);
      }
      text += ' ';
    }
    text += "\n";
  }
  return text;
}

TEST(Workers, FrequentWordsCountedAsSumsGiveTheSameFiles) {
  Workdir dir;
  dir.write("text.txt", frequent_words_text(7));
  for (const int64_t capacity : {words::MAX_WORDS, int64_t{3000}}) {
    driver::AnalysisSettings settings;
    settings.sizes = {512, 100};
    settings.table_capacity = capacity;
    settings.workers = 1;
    const Outcome one = analyse(dir, "text.txt", settings);
    for (const int workers : {2, 8}) {
      for (const size_t block : {size_t{1} << 16, size_t{4096}}) {
        settings.workers = workers;
        settings.block = block;
        const Outcome many = analyse(dir, "text.txt", settings);
        const std::string what = "capacity " + std::to_string(capacity) + ", " +
                                 std::to_string(workers) + " workers, blocks of " +
                                 std::to_string(block);
        EXPECT_TRUE(many.console == one.console) << what;
        EXPECT_TRUE(many.files == one.files) << what;
      }
    }
  }
}

// The texts reach what they are meant to: entries dropped, the table full, lines in pieces.
TEST(Workers, RandomTextsReachEveryPartOfTheRun) {
  Workdir dir;
  dir.write("text.txt", random_text(3, false));
  driver::AnalysisSettings settings;
  settings.sizes = {512, 100};
  settings.table_capacity = 150;
  settings.workers = 3;
  settings.block = 97;
  const Outcome outcome = analyse(dir, "text.txt -nohtml", settings);
  EXPECT_NE(outcome.console.find("Achtung: Die Wortliste ist voll"), std::string::npos);
  EXPECT_NE(outcome.console.find("Einlesen."), std::string::npos);
  EXPECT_NE(outcome.files.at("woerter.sonderzeichen")
                .find(" (1) im Wort \"a\x01"
                      "b\""),
            std::string::npos);
  EXPECT_NE(outcome.files.at("woerter.liste").find("haus-boot\r\n"), std::string::npos);
  EXPECT_NE(outcome.files.at("woerter.liste").find("hausboot\r\n"), std::string::npos);
}

// The program itself takes the number of workers from SPRACHSIEB_WORKERS; a value that is not a
// whole number from 1 to 64 is refused in one line on standard error, and the default taken.
TEST(Workers, ProgramGivesTheSameBytesForEveryWorkerSetting) {
  Workdir dir;
  dir.write("text.txt", random_text(11, true));
  const auto with_workers = [](const std::string& n) {
    RunSettings settings;
    settings.environment = {{"SPRACHSIEB_WORKERS", n}};
    return settings;
  };
  const RunResult one = run_program(dir, {"text.txt"}, with_workers("1"));
  const std::map<std::string, std::string> files = dir.files();
  ASSERT_EQ(one.exit_status, 0);
  ASSERT_EQ(one.err, "");
  const unsigned cores = std::thread::hardware_concurrency();
  const int default_workers = std::clamp(static_cast<int>(cores), 1, 12);
  struct Case {
    std::string value;
    bool refused;
  };
  const Case cases[] = {{"1", false},  {"2", false}, {"3", false}, {"15", false},
                        {"64", false}, {"0", true},  {"-1", true}, {"65", true},
                        {"abc", true}, {"4x", true}, {"", true},   {"100", true}};
  for (const Case& c : cases) {
    const RunResult many = run_program(dir, {"text.txt"}, with_workers(c.value));
    EXPECT_EQ(many.exit_status, 0) << c.value;
    EXPECT_EQ(many.err, c.refused ? "sprachsieb: SPRACHSIEB_WORKERS=\"" + c.value +
                                        "\" ist keine Zahl von 1 bis 64; es werden " +
                                        std::to_string(default_workers) + " Threads benutzt\n"
                                  : "")
        << c.value;
    EXPECT_EQ(normalise_elapsed(many.out), normalise_elapsed(one.out)) << c.value;
    EXPECT_TRUE(dir.files() == files) << c.value;
  }
}

}  // namespace
}  // namespace e2e
