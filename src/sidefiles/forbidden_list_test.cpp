#include "sidefiles/forbidden_list.hpp"

#include <gtest/gtest.h>

#include <random>

namespace sidefiles {
namespace {

ForbiddenList list_of(const std::vector<std::string>& lines) {
  ForbiddenList list;
  for (const std::string& line : lines) add_forbidden_line(list, line);
  finish_forbidden_list(list);
  return list;
}

TEST(ForbiddenList, TrimsLowersSkipsEmptyAndCountsDuplicates) {
  const ForbiddenList list = list_of({"Example", "  test  ", "", "   ", "abc", "abc", "x\t"});
  EXPECT_EQ(list.entry_count, 5);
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

}  // namespace
}  // namespace sidefiles
