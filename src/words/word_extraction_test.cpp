#include "words/word_extraction.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <set>
#include <sstream>
#include <vector>

#include "sidefiles/reject_log.hpp"
#include "words/byte_sets.hpp"
#include "words/candidate_rules.hpp"

namespace words {
namespace {

using Words = std::set<std::string>;

Words counted(const std::string& converted, bool nonumber = false,
              const std::vector<std::string>& forbidden_lines = {}) {
  sidefiles::ForbiddenList forbidden;
  for (const std::string& line : forbidden_lines) sidefiles::add_forbidden_line(forbidden, line);
  sidefiles::finish_forbidden_list(forbidden);
  WordTable table;
  WordExtraction x{nonumber, &forbidden, &table, nullptr, {}};
  std::string piece = converted;
  extract_words(x, piece);
  Words found;
  for (int64_t k = 1; k <= table.size(); ++k) found.emplace(table.word_at(k));
  return found;
}

TEST(WordExtraction, CandidateRulesAndHyphenVariants) {
  const std::string w63(63, 'a');
  const std::string w64(64, 'b');
  const std::string w64h = std::string(32, 'c') + "-" + std::string(31, 'c');
  struct Case {
    std::string word;
    Words counted;
  };
  const Case cases[] = {
      {"abc", {"abc"}},
      {"ab", {}},
      {"a1", {}},
      {"123", {}},
      {w63, {w63}},
      {w64, {}},
      {w64h, {std::string(63, 'c')}},
      {"a-b", {"a-b"}},
      {"ab-c", {"abc"}},
      {"abc-d", {"abcd"}},
      {"abcd-e", {"abcd-e", "abcde"}},
      {"-abc", {"abc"}},
      {"abc-", {"abc"}},
      {"-ab", {}},
      {"ab-cd-ef", {"abcd-ef", "abcdef"}},
      {"abcd-ef-gh", {"abcd-ef-gh", "abcdef-gh", "abcdefgh"}},
      {"abcd--ef", {"abcd--ef", "abcd-ef", "abcdef"}},
      {"ab--cd", {"abcd"}},
      {"e-mail", {"e-mail", "email"}},
      {"x^y-z", {}},
      {"it's", {}},
      {"2006", {}},
      {"0800-123", {}},
      {"mp3", {"mp3"}},
      {"a\rbc", {}},
      {"\xE4xyz", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(counted(c.word), c.counted) << c.word;
}

TEST(WordExtraction, SplittingAtSpaces) {
  EXPECT_EQ(counted(""), Words{});
  EXPECT_EQ(counted("    "), Words{});
  EXPECT_EQ(counted(" abc  def ghi"), (Words{"abc", "def", "ghi"}));
  EXPECT_EQ(counted("abc\tdef"), Words{});  // a tab does not separate here
}

TEST(WordExtraction, NonumberRejectsVariantsWithDigits) {
  EXPECT_EQ(counted("mp3 haus-boot 2006", true), (Words{"haus-boot", "hausboot"}));
  EXPECT_EQ(counted("mp3 haus-boot 2006", false), (Words{"mp3", "haus-boot", "hausboot"}));
}

TEST(WordExtraction, ForbiddenVariantsAreSkipped) {
  EXPECT_EQ(counted("beispiel bei spiel beispiele", false, {"beispiel"}), Words{"beispiele"});
  EXPECT_EQ(counted("see-haus", false, {"seehaus"}), Words{});
  EXPECT_EQ(counted("haus-boot", false, {"haus-boot"}), Words{"hausboot"});
}

TEST(WordExtraction, CountsEveryOccurrence) {
  sidefiles::ForbiddenList forbidden;
  WordTable table;
  WordExtraction x{false, &forbidden, &table, nullptr, {}};
  std::string first = "haus see-haus haus";
  std::string second = "haus";
  extract_words(x, first);
  extract_words(x, second);
  ASSERT_EQ(table.size(), 2);
  EXPECT_EQ(table.word_at(1), "haus");
  EXPECT_EQ(table.count_at(1), 3);
  EXPECT_EQ(table.word_at(2), "seehaus");
}

// The rules read word by word, one byte at a time: the words between spaces; a word with a
// byte outside ALLOWED_CHARS is logged with the last such byte, every other word counts each of
// its hyphen variants that has a candidate's shape, a letter, no digit under -nonumber, and is
// not forbidden.
void read_word_by_word(std::string_view text, bool nonumber, const sidefiles::ForbiddenList& list,
                       WordTable& table, text::TextFile& log) {
  const auto accept = [](const void* l, std::string_view w) {
    return !sidefiles::is_forbidden(*static_cast<const sidefiles::ForbiddenList*>(l), w);
  };
  std::vector<std::string> words_of_text;
  std::string word;
  for (char c : std::string(text) + " ") {
    if (c != ' ') {
      word += c;
    } else if (!word.empty()) {
      words_of_text.push_back(word);
      word.clear();
    }
  }
  for (const std::string& w : words_of_text) {
    const size_t bad = w.find_last_not_of(ALLOWED_CHARS);
    if (bad != std::string::npos) {
      sidefiles::log_rejected_word(log, w.substr(bad, 1), static_cast<unsigned char>(w[bad]), w);
      continue;
    }
    const bool letter = w.find_first_of(LETTERS) != std::string::npos;
    const bool digit = w.find_first_of(DIGITS) != std::string::npos;
    std::string variant = w;
    do {
      if (has_candidate_shape(variant) && letter && !(nonumber && digit)) {
        table.register_word(variant, accept, &list);
      }
    } while (drop_first_hyphen(variant));
  }
}

std::string file_bytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// Random texts in many pieces, with words of every length (many reaching over the 64-byte blocks
// the extraction reads), runs of spaces, hyphens, digits and disallowed bytes.
TEST(WordExtraction, AgreesWithReadingWordByWord) {
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("word_extraction_test_" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  std::mt19937 r(7);
  const std::string bytes =
      "abcdefghijklmnopqrstuvwxyz"
      "abcdefghijklmnopqrstuvwxyz"
      "0123456789"
      "--"
      "^\r\t+\xE4\xFC\x7F";
  for (int round = 0; round < 60; ++round) {
    const bool nonumber = round % 3 == 0;
    sidefiles::ForbiddenList forbidden;
    if (round % 2 == 1) {
      for (const char* entry : {"ab", "kl", "x-y", "123"})
        sidefiles::add_forbidden_line(forbidden, entry);
    }
    sidefiles::finish_forbidden_list(forbidden);
    WordTable fast;
    WordTable slow;
    text::TextFile fast_log = text::open_text_file((dir / "fast").string(), text::FileMode::write);
    text::TextFile slow_log = text::open_text_file((dir / "slow").string(), text::FileMode::write);
    WordExtraction x{nonumber, &forbidden, &fast, &fast_log, {}};
    for (int piece = 0; piece < 40; ++piece) {
      std::string text;
      const size_t length = r() % 400;
      while (text.size() < length) {
        const int kind = static_cast<int>(r() % 10);
        if (kind < 3) {
          text.append(1 + r() % 3, ' ');
        } else {
          const size_t word_length = kind == 9 ? 50 + r() % 150 : 1 + r() % 12;
          // Mostly a few letters, so that words repeat; or digits with a rare letter, which may
          // stand in the second block a long word reaches.
          const bool digits = r() % 4 == 0;
          for (size_t i = 0; i < word_length; ++i) {
            if (r() % 4 == 0) {
              text += bytes[r() % bytes.size()];
            } else if (digits) {
              text += r() % 30 != 0 ? "0123456789"[r() % 10] : 'q';
            } else {
              text += "abkl"[r() % 4];
            }
          }
        }
      }
      read_word_by_word(text, nonumber, forbidden, slow, slow_log);
      const std::string before = text;
      extract_words(x, text);
      ASSERT_EQ(text, before);
    }
    text::close_file(fast_log);
    text::close_file(slow_log);
    ASSERT_EQ(fast.size(), slow.size()) << "round " << round;
    for (int64_t k = 1; k <= fast.size(); ++k) {
      ASSERT_EQ(fast.word_at(k), slow.word_at(k)) << "round " << round << " position " << k;
      ASSERT_EQ(fast.count_at(k), slow.count_at(k)) << "round " << round << " position " << k;
    }
    ASSERT_EQ(file_bytes(dir / "fast"), file_bytes(dir / "slow")) << "round " << round;
  }
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace words
