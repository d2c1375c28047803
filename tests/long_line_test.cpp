// One line of a gigabyte, as a minified page is one long line: read in pieces, in bounded
// memory, with the words of the whole line.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <string_view>

#include "harness.hpp"
#include "model.hpp"

namespace e2e {
namespace {

constexpr long MEMORY_BOUND_KB = 64 * 1024;

// A file of `unit` written again and again up to about `size` bytes, on one line; returns the
// number of units.
long write_repeated(const std::string& path, const std::string& unit, long size) {
  const long repeats = size / static_cast<long>(unit.size());
  std::string block;
  for (int i = 0; i < 20000; ++i) block += unit;
  FILE* f = std::fopen(path.c_str(), "wb");
  if (f == nullptr) return 0;
  for (long done = 0; done < repeats; done += 20000) {
    const long n = std::min<long>(20000, repeats - done);
    if (std::fwrite(block.data(), unit.size(), static_cast<size_t>(n), f) !=
        static_cast<size_t>(n)) {
      std::fclose(f);
      return 0;
    }
  }
  std::fclose(f);
  return repeats;
}

// Checks the console and the result files of a run on `name`, a text of one line whose words
// the model table holds in the order of their first registration, each counted as often as
// each other; `converted`: the characters the conversion replaced.
void expect_one_line_results(const Workdir& dir, const RunResult& r, const std::string& name,
                             ModelTable table, long converted, const std::string& what) {
  EXPECT_EQ(r.exit_status, 0) << what;
  std::string sorts;
  const size_t words = table.size();
  const std::pair<ModelRule, const char*> rules[] = {{ModelRule::by_count, "woerter.anzahl"},
                                                     {ModelRule::alphabetical, "woerter.liste"},
                                                     {ModelRule::by_length, "woerter.laenge"}};
  for (const auto& [rule, file] : rules) {
    sorts += "Sortieren" + dots(model_sort(table, rule) / 100) + "\n";
    std::vector<std::string> lines;
    for (const auto& [w, count] : table) {
      lines.push_back(rule == ModelRule::by_count ? " " + std::to_string(count) + " " + w : w);
    }
    EXPECT_EQ(dir.read(file), crlf(lines)) << file << " " << what;
  }
  EXPECT_EQ(normalise_elapsed(r.out),
            banner() + "0 verbotene Domains eingelesen.\nZu analysierende Datei: " + name +
                "\nEinlesen1 Zeilen \n" + std::to_string(converted) + " Extrazeichen gewandelt.\n" +
                std::to_string(words) + " Woerter gefunden.\n" + sorts + elapsed_line())
      << what;
}

// A run on `name`, with -nohtml or without, and SPRACHSIEB_WORKERS set to `workers` (the
// machine's default when empty), given the time a gigabyte needs.
RunResult run_long(const Workdir& dir, const std::string& name, bool nohtml, const char* workers) {
  std::vector<std::string> args = {name};
  if (nohtml) args.push_back("-nohtml");
  RunSettings settings;
  settings.timeout_seconds = 300;
  if (*workers != '\0') settings.environment = {{"SPRACHSIEB_WORKERS", workers}};
  return run_program(dir, args, settings);
}

TEST(LongLine, OneLineOfAGigabyteInBoundedMemory) {
#if defined(SPRACHSIEB_SANITIZED)
  GTEST_SKIP() << "the sanitizers' own memory would hide the program's";
#endif
  const std::string pattern = "Haus am See <b>fett</b> M&uuml;ller e-mail Strasse ";
  const long repeats = 1'000'000'000 / static_cast<long>(pattern.size());
  Workdir dir;
  {
    std::string block;
    for (int i = 0; i < 20000; ++i) block += pattern;
    FILE* f = std::fopen((dir.path + "/zeile.txt").c_str(), "wb");
    ASSERT_NE(f, nullptr);
    for (long done = 0; done < repeats; done += 20000) {
      const long n = std::min<long>(20000, repeats - done);
      ASSERT_EQ(std::fwrite(block.data(), pattern.size(), static_cast<size_t>(n), f),
                static_cast<size_t>(n));
    }
    std::fclose(f);
  }
  struct Mode {
    bool nohtml;
    std::vector<std::string> words;  // of one repeat, in their order
    int converted_per_repeat;
  };
  const Mode modes[] = {
      {false, {"haus", "see", "fett", "uuml", "ller", "e-mail", "email", "strasse"}, 0},
      {true, {"haus", "see", "fett", "mueller", "e-mail", "email", "strasse"}, 1},
  };
  for (const Mode& m : modes) {
    std::vector<std::string> args = {"zeile.txt"};
    if (m.nohtml) args.push_back("-nohtml");
    RunSettings settings;
    settings.timeout_seconds = 300;
    const RunResult r = run_program(dir, args, settings);
    EXPECT_EQ(r.exit_status, 0);
    EXPECT_LT(r.peak_kb, MEMORY_BOUND_KB) << "nohtml " << m.nohtml;
    // Every repeat raises each count to that of the word before it, never above: the table
    // keeps the order of the first repeat, each word counted once a repeat.
    ModelTable table;
    for (const std::string& w : m.words) table.emplace_back(w, repeats);
    std::string sorts;
    const std::pair<ModelRule, const char*> rules[] = {{ModelRule::by_count, "woerter.anzahl"},
                                                       {ModelRule::alphabetical, "woerter.liste"},
                                                       {ModelRule::by_length, "woerter.laenge"}};
    for (const auto& [rule, name] : rules) {
      sorts += "Sortieren" + dots(model_sort(table, rule) / 100) + "\n";
      std::vector<std::string> lines;
      for (const auto& [w, count] : table) {
        lines.push_back(rule == ModelRule::by_count ? " " + std::to_string(count) + " " + w : w);
      }
      EXPECT_EQ(dir.read(name), crlf(lines)) << name << " nohtml " << m.nohtml;
    }
    EXPECT_EQ(normalise_elapsed(r.out),
              banner() + "0 verbotene Domains eingelesen.\nZu analysierende Datei: zeile.txt\n" +
                  "Einlesen1 Zeilen \n" + std::to_string(repeats * m.converted_per_repeat) +
                  " Extrazeichen gewandelt.\n" + std::to_string(m.words.size()) +
                  " Woerter gefunden.\n" + sorts + elapsed_line());
  }
}

// Cases of one line of words without a single space, on one worker and on several.
struct LineCase {
  const char* name;
  std::string unit;  // repeated to fill the line
  long size;
  std::vector<std::string> words;  // of one unit, in their order
  int converted_per_unit;
};

void run_line_cases(const std::vector<LineCase>& cases, const std::vector<bool>& nohtml_modes) {
  for (const LineCase& c : cases) {
    Workdir dir;
    const long repeats = write_repeated(dir.path + "/" + c.name, c.unit, c.size);
    ASSERT_GT(repeats, 0);
    for (const bool nohtml : nohtml_modes) {
      // One worker, several, and as many as the machine has.
      for (const char* workers : {"1", "8", ""}) {
        const std::string what =
            std::string(c.name) + " nohtml " + (nohtml ? "1" : "0") + " workers " + workers;
        const RunResult r = run_long(dir, c.name, nohtml, workers);
        EXPECT_LT(r.peak_kb, MEMORY_BOUND_KB) << what;
        ModelTable table;
        for (const std::string& w : c.words) table.emplace_back(w, repeats);
        expect_one_line_results(dir, r, c.name, table, repeats * c.converted_per_unit, what);
      }
    }
  }
}

// A gigabyte of words joined by separators: cut where the words end, not held whole.
TEST(LongLine, WordsJoinedBySeparatorsInBoundedMemory) {
#if defined(SPRACHSIEB_SANITIZED)
  GTEST_SKIP() << "the sanitizers' own memory would hide the program's";
#endif
  run_line_cases({{"komma.txt", "haus,baum,katze,", 1'000'000'000, {"haus", "baum", "katze"}, 0},
                  {"zeichen.txt",
                   "Haus;Baum|Katze\tMaus/",
                   1'000'000'000,
                   {"haus", "baum", "katze", "maus"},
                   0}},
                 {false, true});
}

// Lines whose blocks grow many times over in conversion (each "\xBE" becomes "dreiviertel") or
// in the copies of their hyphen variants: several workers count what one does.
TEST(LongLine, BlocksThatGrowInConversionOrVariantsCountAsOnOneThread) {
#if defined(SPRACHSIEB_SANITIZED)
  GTEST_SKIP() << "the sanitizers' own memory would hide the program's";
#endif
  run_line_cases({{"viertel.txt",
                   "\xBE\xBE\xBE\xBE\xBE,",
                   288'000'000,
                   {"dreivierteldreivierteldreivierteldreivierteldreiviertel"},
                   5},
                  {"post.txt", "e-mail,", 280'000'000, {"e-mail", "email"}, 0},
                  {"striche.txt",
                   "abcd-e-f-g-h-i-j-k-l-m-n,",
                   100'000'000,
                   {"abcd-e-f-g-h-i-j-k-l-m-n", "abcde-f-g-h-i-j-k-l-m-n", "abcdef-g-h-i-j-k-l-m-n",
                    "abcdefg-h-i-j-k-l-m-n", "abcdefgh-i-j-k-l-m-n", "abcdefghi-j-k-l-m-n",
                    "abcdefghij-k-l-m-n", "abcdefghijk-l-m-n", "abcdefghijkl-m-n",
                    "abcdefghijklm-n", "abcdefghijklmn"},
                   0}},
                 {false});
}

// One word of a gigabyte: `prefix`, then `unit` `repeats` times, then `suffix`, on one line.
bool write_word(const std::string& path, const std::string& prefix, const std::string& unit,
                long repeats, const std::string& suffix) {
  std::string block;
  for (int i = 0; i < 20000; ++i) block += unit;
  FILE* f = std::fopen(path.c_str(), "wb");
  if (f == nullptr) return false;
  bool ok = std::fwrite(prefix.data(), 1, prefix.size(), f) == prefix.size();
  for (long done = 0; ok && done < repeats; done += 20000) {
    const long n = std::min<long>(20000, repeats - done);
    ok =
        std::fwrite(block.data(), unit.size(), static_cast<size_t>(n), f) == static_cast<size_t>(n);
  }
  ok = ok && std::fwrite(suffix.data(), 1, suffix.size(), f) == suffix.size();
  return std::fclose(f) == 0 && ok;
}

// A hash of a gigabyte of bytes, taken as they come, so that neither the expected log nor the
// written one is held whole.
struct StreamHash {
  uint64_t hash = 14695981039346656037u;
  uint64_t size = 0;
  void add(std::string_view bytes) {
    for (const char c : bytes) hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211u;
    size += bytes.size();
  }
  bool operator==(const StreamHash&) const = default;
};

StreamHash hash_of_file(const std::string& path) {
  StreamHash h;
  FILE* f = std::fopen(path.c_str(), "rb");
  if (f == nullptr) return h;
  std::string chunk(1 << 20, '\0');
  for (size_t n; (n = std::fread(chunk.data(), 1, chunk.size(), f)) > 0;) {
    h.add(std::string_view(chunk.data(), n));
  }
  std::fclose(f);
  return h;
}

// One word of a gigabyte without a byte where a word may end, which no read buffer holds whole.
struct WordCase {
  const char* name;
  std::string prefix;
  std::string unit;  // lower-case, repeated
  std::string suffix;
  ModelTable words;  // in the order of their registration, counted once
  // When the word holds a disallowed byte: that byte and the word's rest after the repeats as
  // the log shows it (lower-cased).
  std::string disallowed;
  std::string logged_suffix;
};

TEST(LongLine, OneWordOfAGigabyteInBoundedMemory) {
#if defined(SPRACHSIEB_SANITIZED)
  GTEST_SKIP() << "the sanitizers' own memory would hide the program's";
#endif
  constexpr long SIZE = 1'000'000'000;
  // Hyphens between "abcd" and "ef": the variants that keep at most 57 of them fit, the last
  // hyphens first, each counted once.
  ModelTable hyphen_words;
  for (int j = 57; j >= 0; --j) hyphen_words.emplace_back("abcd" + std::string(j, '-') + "ef", 1);
  hyphen_words.emplace_back("nachher", 1);
  const std::vector<WordCase> cases = {
      {"buchstaben.txt", "", "abcdefghij", "", {}, "", ""},
      {"zeichen.txt", "Wort", "hausbaum", "Q^rs", {}, "^", "q^rs"},
      {"striche.txt", "Abcd", "----------", "ef nachher", hyphen_words, "", ""},
  };
  const std::string header = "Sonderzeichen, die nicht benutzt wurden:\r\n";
  for (const WordCase& c : cases) {
    Workdir dir;
    const long repeats = SIZE / static_cast<long>(c.unit.size());
    ASSERT_TRUE(write_word(dir.path + "/" + c.name, c.prefix, c.unit, repeats, c.suffix));
    // The log as the rules make it: the header, and the whole word when it holds the byte.
    StreamHash expected_log;
    expected_log.add(header);
    if (!c.disallowed.empty()) {
      const int code = static_cast<unsigned char>(c.disallowed[0]);
      expected_log.add("Zeichen " + c.disallowed + " (" + std::to_string(code) + ") im Wort \"");
      std::string prefix = c.prefix;
      for (char& ch : prefix) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
      expected_log.add(prefix);
      for (long i = 0; i < repeats; ++i) expected_log.add(c.unit);
      expected_log.add(c.logged_suffix + "\" nicht erlaubt.\r\n");
    }
    for (const bool nohtml : {false, true}) {
      for (const char* workers : {"1", "8", ""}) {
        const std::string what =
            std::string(c.name) + " nohtml " + (nohtml ? "1" : "0") + " workers " + workers;
        const RunResult r = run_long(dir, c.name, nohtml, workers);
        EXPECT_LT(r.peak_kb, MEMORY_BOUND_KB) << what;
        expect_one_line_results(dir, r, c.name, c.words, 0, what);
        const StreamHash log = hash_of_file(dir.path + "/woerter.sonderzeichen");
        EXPECT_EQ(log.size, expected_log.size) << what;
        EXPECT_TRUE(log == expected_log) << what;
      }
    }
  }
}

}  // namespace
}  // namespace e2e
