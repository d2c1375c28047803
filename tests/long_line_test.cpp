// One line of a gigabyte, as a minified page is one long line: read in pieces, in bounded
// memory, with the words of the whole line.
#include <gtest/gtest.h>

#include <cstdio>

#include "harness.hpp"
#include "model.hpp"

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define SPRACHSIEB_SANITIZED 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define SPRACHSIEB_SANITIZED 1
#endif

namespace e2e {
namespace {

constexpr long MEMORY_BOUND_KB = 64 * 1024;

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

}  // namespace
}  // namespace e2e
