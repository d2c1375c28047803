// The word table's limit of 1,000,000 distinct words.
#include <gtest/gtest.h>

#include "harness.hpp"

namespace e2e {
namespace {

std::string word_number(int i) {
  std::string w(5, 'a');
  for (int k = 4; k >= 0; --k, i /= 26) w[static_cast<size_t>(k)] = static_cast<char>('a' + i % 26);
  return w;
}

TEST(WordLimit, FullTableKeepsCountingKnownWordsAndWarnsOnce) {
  // Words in alphabetical order, each once, one more than the table holds; then the first again.
  const int limit = 1000000;
  std::string input;
  std::string by_count = " 2 aaaaa\r\n";
  std::string listed = "aaaaa\r\n";
  for (int i = 0; i <= limit; ++i) {
    const std::string w = word_number(i);
    input += w + "\n";
    if (i > 0 && i < limit) {
      by_count += " 1 " + w + "\r\n";
      listed += w + "\r\n";
    }
  }
  input += "aaaaa\n";
  Workdir dir;
  dir.write("viele.txt", input);
  const RunResult r = run_program(dir, {"viele.txt"});
  EXPECT_EQ(r.exit_status, 0);
  // Already in order for every rule: each sort makes 18 halving passes and one with gap 1.
  EXPECT_EQ(normalise_elapsed(r.out),
            banner() + "0 verbotene Domains eingelesen.\nZu analysierende Datei: viele.txt\n" +
                "Einlesen" + dots(10000) + "1000002 Zeilen \n0 Extrazeichen gewandelt.\n" +
                dots(10000) + "1000000 Woerter gefunden.\n" +
                "Achtung: Die Wortliste ist voll, weitere neue Woerter wurden nicht gezaehlt.\n" +
                "Sortieren\nSortieren\nSortieren\n" + elapsed_line());
  EXPECT_TRUE(dir.read("woerter.anzahl") == by_count);
  EXPECT_TRUE(dir.read("woerter.liste") == listed);
  EXPECT_TRUE(dir.read("woerter.laenge") == listed);
}

}  // namespace
}  // namespace e2e
