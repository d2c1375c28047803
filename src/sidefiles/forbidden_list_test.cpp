#include "sidefiles/forbidden_list.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <random>

namespace sidefiles {
namespace {

// The most places a bucket of a small list holds and is still scanned.
constexpr size_t SORTED_BOUND = 8192;

ForbiddenList list_of(const std::vector<std::string>& lines) {
  ForbiddenListBuilder builder;
  for (const std::string& line : lines) builder.add_line(line);
  return std::move(builder).finish();
}

TEST(ForbiddenList, TrimsLowersSkipsEmptyAndCountsDuplicates) {
  const ForbiddenList list = list_of({"Example", "  test  ", "", "   ", "abc", "abc", "x\t"});
  EXPECT_EQ(list.entry_count(), 5);
  EXPECT_TRUE(is_forbidden(list, "example"));
  EXPECT_TRUE(is_forbidden(list, "test"));
  EXPECT_FALSE(is_forbidden(list, "testa"));  // the spaces around an entry are not part of it
  EXPECT_TRUE(is_forbidden(list, "x"));
}

TEST(ForbiddenList, CandidateMustOccurInsideOneEntry) {
  const ForbiddenList list = list_of({"Example", "  test  ", "mein beispiel.de", "m\xFCller"});
  struct Case {
    const char* word;
    bool forbidden;
  };
  const Case cases[] = {
      {"example", true}, {"exam", true},    {"ample", true},     {"test", true},
      {"pletes", false}, {"tests", false},  {"examples", false}, {"beispiel", true},
      {"bei", true},     {"spiel", true},   {"mein", true},      {"meinbeispiel", false},
      {"ller", true},    {"mueller", true}, {"eispi", true},     {"xyz", false},
  };
  for (const Case& c : cases) EXPECT_EQ(is_forbidden(list, c.word), c.forbidden) << c.word;
  const ForbiddenList empty = list_of({});
  EXPECT_FALSE(is_forbidden(empty, "abc"));
}

// "haus" followed by three letters, `count` times, from "zzz" down, so that the places of "haus"
// stand in the reverse of their sorted order; and a bucket of "boot" just above the bound, so
// that the list has sorted buckets as well.
std::vector<std::string> lines_around_the_bound(size_t count) {
  std::vector<std::string> lines;
  for (size_t i = 0; i < count; ++i) {
    std::string line = "haus";
    for (size_t rest = i, k = 0; k < 3; ++k, rest /= 26)
      line.insert(4, 1, "zyxwvutsrqponmlkjihgfedcba"[rest % 26]);
    lines.push_back(line);
  }
  lines.insert(lines.end(), SORTED_BOUND + 1, "boot");
  return lines;
}

// A bucket of places is scanned up to the bound and searched by halving above it: at the bound
// and on either side of it, the words of the text "hausz haus boot tor", the last lines of each
// list and words of no line are told apart as a plain search of the lines tells them.
TEST(ForbiddenList, LookupAtTheBoundWhereHalvingBegins) {
  for (const size_t count : {SORTED_BOUND - 1, SORTED_BOUND, SORTED_BOUND + 1}) {
    const std::vector<std::string> lines = lines_around_the_bound(count);
    const ForbiddenList list = list_of(lines);
    const PlaceBuckets<uint32_t>& buckets = list.index().narrow();
    ASSERT_EQ(buckets.sorted_above(), SORTED_BOUND);
    const uint32_t haus = bucket_of("haus", buckets.bucket_bits());
    ASSERT_EQ(buckets.bucket_start()[haus + 1] - buckets.bucket_start()[haus], count);
    const uint32_t boot = bucket_of("boot", buckets.bucket_bits());
    ASSERT_EQ(buckets.bucket_start()[boot + 1] - buckets.bucket_start()[boot], SORTED_BOUND + 1);
    for (const std::string word :
         {"hausz", "haus", "boot", "tor", "hausnwz", "hausnwy", "hausnwx", "hausa", "bootz"}) {
      bool inside = false;
      for (const std::string& line : lines) inside = inside || line.find(word) != std::string::npos;
      EXPECT_EQ(is_forbidden(list, word), inside) << count << " " << word;
    }
  }
}

TEST(ForbiddenList, IndexAgreesWithPlainSearch) {
  std::mt19937 random(11);
  const std::string alphabet = "abcde-1";
  auto random_text = [&](size_t max) {
    std::string s(1 + random() % max, 'a');
    for (char& c : s) c = alphabet[random() % alphabet.size()];
    return s;
  };
  std::vector<std::string> entries;
  for (int i = 0; i < 300; ++i) {
    std::string entry = random_text(12);
    if (i % 7 == 0) entry.append(" ").append(random_text(5));
    entries.push_back(entry);
  }
  const ForbiddenList list = list_of(entries);
  for (int i = 0; i < 5000; ++i) {
    const std::string word = random_text(8);
    bool inside = false;
    for (const std::string& e : entries) inside = inside || e.find(word) != std::string::npos;
    EXPECT_EQ(is_forbidden(list, word), inside) << word;
  }
}

// The runs with every run of separators made one: a line that comes in pieces may have its runs
// of spaces shortened, which changes no word of it.
std::string with_single_separators(const std::string& runs) {
  std::string single;
  for (const char c : runs) {
    if (c != '\n' || single.empty() || single.back() != '\n') single.push_back(c);
  }
  return single;
}

// Lists of long lines read in small pieces, so that pieces end inside words, inside runs of
// spaces at a line's ends, next to CRs, 0x00 bytes and characters that convert to longer text:
// the entries and their count are those of the same lines read whole. A list read as UTF-8 is
// well-formed UTF-8, as it is only then read so.
TEST(ForbiddenList, LinesReadInPiecesGiveTheEntriesOfWholeLines) {
  namespace fs = std::filesystem;
  std::string pattern = (fs::temp_directory_path() / "forbidden-list-XXXXXX").string();
  const fs::path dir = ::mkdtemp(pattern.data());
  const std::string name = (dir / "woerter.nicht").string();
  const std::vector<std::string> characters = {
      "haus", "aaaaaaaaaaaaaaaaaaaaaaaaa", "  ", " ", ",", "\r", "\r\n", "\n",
      "Ab-1", std::string(1, '\0')};
  const std::vector<std::string> utf8 = {"\xC3\xA4", "\xC2\xBE", "\xE2\x80\x93"};
  const std::vector<std::string> bytes = {"\xBE", "\xE4", "\x93", "\xC2"};
  std::mt19937 random(12);
  for (int trial = 0; trial < 300; ++trial) {
    for (const intake::TextReading reading :
         {intake::TextReading::bytes, intake::TextReading::windows, intake::TextReading::utf8}) {
      std::vector<std::string> fragments = characters;
      const std::vector<std::string>& more = reading == intake::TextReading::utf8 ? utf8 : bytes;
      fragments.insert(fragments.end(), more.begin(), more.end());
      std::string data;
      for (size_t count = 1 + random() % 60; count > 0; --count) {
        const std::string& f = fragments[random() % fragments.size()];
        // Mostly long lines: line ends are rare.
        if (f.find('\n') == std::string::npos || random() % 4 == 0) data += f;
      }
      std::ofstream(name, std::ios::binary | std::ios::trunc) << data;
      ForbiddenListBuilder whole;
      intake::LineReader lines({.block = 4096, .piece = 4096});
      lines.open(name);
      while (!lines.at_end()) whole.add_line(lines.read_line(), reading);
      ForbiddenListBuilder in_pieces;
      intake::LineReader small({.block = 8 + random() % 24, .piece = 1 + random() % 16});
      small.open(name);
      in_pieces.add_lines(small, reading);
      const std::string what =
          std::to_string(static_cast<int>(reading)) + " " + testing::PrintToString(data);
      const ForbiddenList whole_list = std::move(whole).finish();
      const ForbiddenList in_pieces_list = std::move(in_pieces).finish();
      EXPECT_EQ(with_single_separators(in_pieces_list.index().runs()),
                with_single_separators(whole_list.index().runs()))
          << what;
      EXPECT_EQ(in_pieces_list.entry_count(), whole_list.entry_count()) << what;
    }
  }
  fs::remove_all(dir);
}

}  // namespace
}  // namespace sidefiles
