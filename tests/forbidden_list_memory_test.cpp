// A large woerter.nicht of any shape is held in memory in proportion to its size, and words are
// forbidden by it exactly as by a small list of the same lines.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <random>
#include <set>

#include "harness.hpp"
#include "model.hpp"

namespace e2e {
namespace {

// Large enough that the bound is mostly the part that grows with the list.
constexpr long LIST_BYTES = 120'000'000;
constexpr long ROOM_KB = 64 * 1024;

// Writes `unit` again and again, `repeats` times; a unit of nothing but 0x00 bytes leaves the
// file sparse instead.
bool write_list(const std::string& path, const std::string& unit, long repeats) {
  if (unit.find_first_not_of('\0') == std::string::npos) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (f == nullptr || std::fclose(f) != 0) return false;
    std::filesystem::resize_file(path, static_cast<uintmax_t>(repeats) * unit.size());
    return true;
  }
  std::string block;
  while (block.size() < (1 << 20)) block += unit;
  const long per_block = static_cast<long>(block.size() / unit.size());
  FILE* f = std::fopen(path.c_str(), "wb");
  if (f == nullptr) return false;
  bool written = true;
  for (long done = 0; written && done < repeats; done += per_block) {
    const size_t n = static_cast<size_t>(std::min(per_block, repeats - done));
    written = std::fwrite(block.data(), unit.size(), n, f) == n;
  }
  return std::fclose(f) == 0 && written;
}

// Lines of random letters, digits and hyphens, from 1 to 120 bytes long.
std::string random_lines(size_t size) {
  const std::string symbols = "abcdefghijklmnopqrstuvwxyz0123456789-";
  std::mt19937 random(7);
  std::string lines;
  while (lines.size() < size) {
    for (size_t n = 1 + random() % 120; n > 0; --n) lines += symbols[random() % symbols.size()];
    lines += '\n';
  }
  return lines;
}

// The runs of letters, digits and hyphens of the entries that `lines` give: each line up to its
// LF, its text ending at a 0x00 byte, A-Z read as a-z; a word is forbidden when it stands in one.
std::vector<std::string> model_runs(const std::string& lines) {
  std::vector<std::string> runs(1);
  bool in_text = true;
  for (const char c : lines) {
    if (c == '\n') in_text = true;
    if (c == '\0') in_text = false;
    if (!in_text) continue;
    const char lower = c >= 'A' && c <= 'Z' ? static_cast<char>(c + 0x20) : c;
    if ((lower >= 'a' && lower <= 'z') || (lower >= '0' && lower <= '9') || lower == '-') {
      runs.back() += lower;
    } else if (!runs.back().empty()) {
      runs.emplace_back();
    }
  }
  return runs;
}

struct Shape {
  const char* name;  // of the test
  std::string unit;  // the list is this, again and again
  int lines_per_unit;
  int entries_per_unit;            // or 1 for the whole list when the unit has no line end
  std::vector<std::string> words;  // of the text, besides COMMON_WORDS
};

// Words without hyphens, which would give the text further words.
const std::vector<std::string> COMMON_WORDS = {
    "haus", "baum", "katze", "hund",      "aaaa", "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa",
    "abcd", "xyz",  "maus",  "baumkatze", "ausb", "tzeh"};

std::vector<Shape> shapes() {
  const std::string random = random_lines(1 << 20);
  // Pieces of its lines, of letters only, and a word that is most likely in none of them.
  std::vector<std::string> from_random = {"qzxwvkjy"};
  const std::string letters = "abcdefghijklmnopqrstuvwxyz";
  for (size_t at = 0; from_random.size() < 6;) {
    const size_t begin = random.find_first_of(letters, at);
    at = random.find_first_not_of(letters, begin);
    if (at - begin >= 6)
      from_random.push_back(random.substr(begin, std::min<size_t>(at - begin, 10)));
    at += 50000;
  }
  std::string many;
  for (int i = 0; i < 1000; ++i) {
    many += (i % 3 == 0 ? "Haus" : i % 3 == 1 ? "baum-" : "stadt") + std::to_string(i) + "\n";
  }
  return {
      {"OneLongLine", "haus,baum,katze,", 0, 1, {}},
      {"ManyShortLines", many, 1000, 1000, {"haus12", "stadt5", "stadt998", "haus999", "haus1000"}},
      {"NulBytes", std::string("haus\0baum,katze\n", 16), 1, 1, {}},
      {"Sparse", std::string(4096, '\0'), 0, 0, {}},
      {"RandomLines", random, static_cast<int>(std::count(random.begin(), random.end(), '\n')),
       static_cast<int>(std::count(random.begin(), random.end(), '\n')), from_random},
      {"OneWord", "a", 0, 1, {}},
  };
}

void PrintTo(const Shape& shape, std::ostream* out) {
  *out << shape.name;
}

class ForbiddenListMemory : public testing::TestWithParam<Shape> {};

// The list of each shape: the run's peak within five times its size and the room beside, its
// entries counted, and the words of a text forbidden as the same lines forbid them.
TEST_P(ForbiddenListMemory, PeakWithinFiveTimesTheListAndTheLookupExact) {
#if defined(SPRACHSIEB_SANITIZED)
  GTEST_SKIP() << "the sanitizers' own memory would hide the program's";
#endif
  const Shape& shape = GetParam();
  const long repeats = LIST_BYTES / static_cast<long>(shape.unit.size());
  Workdir dir;
  ASSERT_TRUE(write_list(dir.path + "/woerter.nicht", shape.unit, repeats));
  std::vector<std::string> words = COMMON_WORDS;
  words.insert(words.end(), shape.words.begin(), shape.words.end());
  std::string text;
  for (const std::string& w : words) text += w + " ";
  text += "\n";
  dir.write("t.txt", text);

  RunSettings settings;
  settings.timeout_seconds = 300;
  const RunResult r = run_program(dir, {"t.txt"}, settings);

  const long list_kb = repeats * static_cast<long>(shape.unit.size()) / 1024;
  EXPECT_LE(r.peak_kb, 5 * list_kb + ROOM_KB) << "list " << list_kb << " KB";
  // The model reads enough of the list for every word: a unit, or a line of units as long as the
  // longest word.
  std::string sample = shape.unit;
  while (shape.lines_per_unit == 0 && sample.size() < 200) sample += shape.unit;
  const std::vector<std::string> runs = model_runs(sample);
  std::vector<std::string> kept;
  for (const std::string& w : words) {
    bool forbidden = false;
    for (const std::string& run : runs) forbidden = forbidden || run.find(w) != std::string::npos;
    if (!forbidden) kept.push_back(w);
  }
  const long entries =
      shape.lines_per_unit == 0 ? shape.entries_per_unit : repeats * shape.entries_per_unit;
  EXPECT_EQ(r.exit_status, 0);
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(normalise_elapsed(r.out),
            banner() + std::to_string(entries) + " verbotene Domains eingelesen.\n" +
                "Zu analysierende Datei: t.txt\nEinlesen1 Zeilen \n0 Extrazeichen gewandelt.\n" +
                std::to_string(kept.size()) + " Woerter gefunden.\n" +
                "Sortieren\nSortieren\nSortieren\n" + elapsed_line());
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir.path)) {
    names.insert(entry.path().filename().string());
  }
  std::map<std::string, std::string> expected = model_result_files(kept);
  expected["woerter.sonderzeichen"] = crlf({LOG_HEADER});
  for (const auto& [name, content] : expected) {
    EXPECT_EQ(dir.read(name), content) << name;
  }
  expected["t.txt"] = text;
  expected["woerter.nicht"] = "";
  std::set<std::string> expected_names;
  for (const auto& [name, content] : expected) expected_names.insert(name);
  EXPECT_EQ(names, expected_names);
}

INSTANTIATE_TEST_SUITE_P(Shapes, ForbiddenListMemory, testing::ValuesIn(shapes()),
                         [](const testing::TestParamInfo<Shape>& info) { return info.param.name; });

}  // namespace
}  // namespace e2e
