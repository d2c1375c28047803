// A text of as many distinct words as the table holds: the run's peak of memory stays within a
// bound for each word, whatever the number of workers, and the result files hold every word.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "harness.hpp"

namespace e2e {
namespace {

constexpr int WORDS = 1'000'000;
// Per distinct word, for everything the run holds at its peak: the word table with its index
// while the words are counted, then the table with the arrays of the sorts.
constexpr long BYTES_PER_WORD = 150;

// The i-th of the distinct words, of 5 to 12 letters: its first five are i in a scrambled
// order (a permutation of the numbers below 26^5), the rest follow from i.
std::string word(int i) {
  constexpr uint64_t FIVE_LETTERS = 26 * 26 * 26 * 26 * 26;
  uint64_t x = (uint64_t{static_cast<uint32_t>(i)} * 7'654'321 + 12'345) % FIVE_LETTERS;
  std::string w;
  for (int k = 0; k < 5; ++k, x /= 26) w += static_cast<char>('a' + x % 26);
  for (uint64_t y = uint64_t{static_cast<uint32_t>(i)} * 2'654'435'761u, n = y % 8; n > 0; --n) {
    y /= 7;
    w += static_cast<char>('a' + (y >> 8) % 26);
  }
  return w;
}

std::vector<std::string> lines_of(const std::string& file) {
  std::vector<std::string> lines;
  std::istringstream in(file);
  for (std::string line; std::getline(in, line, '\n');) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

TEST(DistinctWordsMemory, PeakWithinABoundPerWordWhateverTheWorkerCount) {
#if defined(SPRACHSIEB_SANITIZED)
  GTEST_SKIP() << "the sanitizers' own memory would hide the program's";
#endif
  // The program's peak includes what this process holds when it starts it: the text and the
  // expected files are made only around the runs.
  Workdir text_dir;
  {
    std::string text;
    for (int i = 0; i < WORDS; ++i) text += word(i) + (i % 10 == 9 ? "\n" : " ");
    text_dir.write("viele.txt", text);
  }
  const std::vector<const char*> worker_counts = {"1", "8", "64"};
  std::vector<Workdir> dirs(worker_counts.size());
  std::vector<RunResult> results;
  for (size_t k = 0; k < worker_counts.size(); ++k) {
    RunSettings settings;
    settings.environment = {{"SPRACHSIEB_WORKERS", worker_counts[k]}};
    results.push_back(run_program(dirs[k], {text_dir.path + "/viele.txt"}, settings));
  }

  std::vector<std::string> listed;
  for (int i = 0; i < WORDS; ++i) listed.push_back(word(i));
  std::sort(listed.begin(), listed.end());
  ASSERT_TRUE(std::adjacent_find(listed.begin(), listed.end()) == listed.end());
  std::vector<std::string> counted;
  for (const std::string& w : listed) counted.push_back(" 1 " + w);
  for (size_t k = 0; k < worker_counts.size(); ++k) {
    SCOPED_TRACE(std::string("workers ") + worker_counts[k]);
    const RunResult& r = results[k];
    EXPECT_EQ(r.exit_status, 0);
    EXPECT_EQ(r.err, "");
    EXPECT_NE(r.out.find("1000000 Woerter gefunden.\nSortieren\n"), std::string::npos);
    EXPECT_LE(r.peak_kb, WORDS * BYTES_PER_WORD / 1024);
    // Every word once in each file; in woerter.liste in the byte order of the words, and in
    // woerter.laenge the longer words first.
    EXPECT_TRUE(lines_of(dirs[k].read("woerter.liste")) == listed);
    std::vector<std::string> by_length = lines_of(dirs[k].read("woerter.laenge"));
    EXPECT_TRUE(std::is_sorted(by_length.begin(), by_length.end(),
                               [](const auto& a, const auto& b) { return a.size() > b.size(); }));
    std::sort(by_length.begin(), by_length.end());
    EXPECT_TRUE(by_length == listed);
    std::vector<std::string> by_count = lines_of(dirs[k].read("woerter.anzahl"));
    std::sort(by_count.begin(), by_count.end());
    EXPECT_TRUE(by_count == counted);
  }
}

}  // namespace
}  // namespace e2e
