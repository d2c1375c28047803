#include "words/word_table.hpp"

#include <gtest/gtest.h>

#include <random>
#include <utility>
#include <vector>

#include "simd/padding.hpp"

namespace words {
namespace {

using Entries = std::vector<std::pair<std::string, int64_t>>;

Entries entries(const WordTable& t) {
  Entries e;
  for (int64_t k = 1; k <= table_size(t); ++k) e.emplace_back(word_at(t, k), count_at(t, k));
  return e;
}

Entries after(const std::vector<std::string>& registrations) {
  WordTable t;
  empty_table(t);
  for (const std::string& w : registrations) register_word(t, w);
  return entries(t);
}

TEST(WordTable, OneStepMovesTowardTheFront) {
  EXPECT_EQ(after({"aaa"}), (Entries{{"aaa", 1}}));
  EXPECT_EQ(after({"aaa", "aaa"}), (Entries{{"aaa", 2}}));
  EXPECT_EQ(after({"aaa", "bbb", "bbb"}), (Entries{{"bbb", 2}, {"aaa", 1}}));
  EXPECT_EQ(after({"aaa", "aaa", "bbb", "bbb"}), (Entries{{"aaa", 2}, {"bbb", 2}}));
  EXPECT_EQ(after({"aaa", "aaa", "aaa", "bbb", "ccc", "ccc"}),
            (Entries{{"aaa", 3}, {"ccc", 2}, {"bbb", 1}}));
  EXPECT_EQ(after({"aaa", "aaa", "aaa", "bbb", "ccc", "ccc", "ccc"}),
            (Entries{{"aaa", 3}, {"ccc", 3}, {"bbb", 1}}));
  const std::vector<std::string> base = {"aaa", "bbb", "ccc", "ddd"};
  std::vector<std::string> r = base;
  const Entries steps[] = {
      {{"aaa", 1}, {"bbb", 1}, {"ddd", 2}, {"ccc", 1}},
      {{"aaa", 1}, {"ddd", 3}, {"bbb", 1}, {"ccc", 1}},
      {{"ddd", 4}, {"aaa", 1}, {"bbb", 1}, {"ccc", 1}},
      {{"ddd", 5}, {"aaa", 1}, {"bbb", 1}, {"ccc", 1}},
  };
  for (const Entries& expected : steps) {
    r.push_back("ddd");
    EXPECT_EQ(after(r), expected);
  }
}

// The table against a literal linear-scan table on a random stream with many repeats.
TEST(WordTable, AgreesWithLinearScanOnRandomStreams) {
  std::mt19937 random(3);
  for (int round = 0; round < 20; ++round) {
    Entries literal;
    WordTable t;
    empty_table(t);
    const int vocabulary = 1 + static_cast<int>(random() % 3000);
    for (int i = 0; i < 20000; ++i) {
      std::string w = std::to_string(random() % vocabulary);
      w.append("wx");
      size_t k = 0;
      while (k < literal.size() && literal[k].first != w) ++k;
      if (k == literal.size()) {
        literal.emplace_back(w, 1);
      } else if (++literal[k].second, k > 0 && literal[k].second > literal[k - 1].second) {
        std::swap(literal[k], literal[k - 1]);
      }
      register_word(t, w);
    }
    ASSERT_EQ(entries(t), literal);
  }
}

TEST(WordTable, FullTableKeepsCountingKnownWords) {
  WordTable t;
  empty_table(t, 2);
  EXPECT_EQ(register_word(t, "aaa"), Registration::added);
  EXPECT_EQ(register_word(t, "bbb"), Registration::added);
  EXPECT_EQ(register_word(t, "ccc"), Registration::table_full);
  EXPECT_TRUE(t.overflowed);
  EXPECT_EQ(register_word(t, "bbb"), Registration::counted);
  EXPECT_EQ(entries(t), (Entries{{"bbb", 2}, {"aaa", 1}}));
}

TEST(WordTable, NewWordNeedsAcceptance) {
  WordTable t;
  empty_table(t);
  int asked = 0;
  const AcceptNew refuse = [](const void* counter, std::string_view) {
    ++*static_cast<int*>(const_cast<void*>(counter));
    return false;
  };
  EXPECT_EQ(register_word(t, "aaa", refuse, &asked), Registration::refused);
  EXPECT_EQ(table_size(t), 0);
  EXPECT_EQ(register_word(t, "aaa", refuse, &asked), Registration::refused);
  EXPECT_EQ(asked, 1);  // remembered as refused, not asked again
  EXPECT_EQ(register_word(t, "aaa"), Registration::refused);
  EXPECT_EQ(register_word(t, "bbb"), Registration::added);
  register_word(t, "bbb", refuse, &asked);
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(entries(t), (Entries{{"bbb", 2}}));
}

// A word read in whole chunks out of a longer text has the key of the word alone, whatever
// follows it.
TEST(WordTable, KeyOfAWordInsideATextIsItsOwn) {
  std::mt19937 r(11);
  for (size_t length = 0; length <= 63; ++length) {
    for (int round = 0; round < 50; ++round) {
      std::string text(length + simd::PADDING, ' ');
      for (char& c : text) c = static_cast<char>(r() % 256);
      const std::string word = text.substr(0, length);
      const WordKey alone = word_key(word);
      const WordKey inside = padded_word_key(text.data(), length);
      EXPECT_EQ(inside.head[0], alone.head[0]) << length;
      EXPECT_EQ(inside.head[1], alone.head[1]) << length;
      EXPECT_EQ(inside.hash, alone.hash) << length;
    }
  }
  // Words that differ only past their first 16 bytes, or only in length, get different hashes.
  EXPECT_NE(word_key(std::string(20, 'a')).hash, word_key(std::string(19, 'a') + "b").hash);
  EXPECT_NE(word_key(std::string(20, 'a')).hash, word_key(std::string(21, 'a')).hash);
}

}  // namespace
}  // namespace words
