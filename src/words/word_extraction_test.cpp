#include "words/word_extraction.hpp"

#include <gtest/gtest.h>

#include <set>
#include <vector>

namespace words {
namespace {

using Words = std::set<std::string>;

Words counted(const std::string& converted, bool nonumber = false,
              const std::vector<std::string>& forbidden_lines = {}) {
  sidefiles::ForbiddenList forbidden;
  for (const std::string& line : forbidden_lines) sidefiles::add_forbidden_line(forbidden, line);
  sidefiles::finish_forbidden_list(forbidden);
  WordTable table;
  empty_table(table);
  WordExtraction x{nonumber, &forbidden, &table, nullptr, {}};
  extract_words(x, converted);
  Words found;
  for (int64_t k = 1; k <= table_size(table); ++k) found.emplace(word_at(table, k));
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
  empty_table(table);
  WordExtraction x{false, &forbidden, &table, nullptr, {}};
  extract_words(x, "haus see-haus haus");
  extract_words(x, "haus");
  ASSERT_EQ(table_size(table), 2);
  EXPECT_EQ(word_at(table, 1), "haus");
  EXPECT_EQ(count_at(table, 1), 3);
  EXPECT_EQ(word_at(table, 2), "seehaus");
}

}  // namespace
}  // namespace words
