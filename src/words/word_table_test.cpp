#include "words/word_table.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <utility>
#include <vector>

#include "colliding_words.hpp"
#include "literal_model.hpp"
#include "text/text.hpp"

namespace words {
namespace {

using Entries = std::vector<std::pair<std::string, int64_t>>;

Entries entries(const WordTable& t) {
  Entries e;
  for (int64_t k = 1; k <= t.size(); ++k) e.emplace_back(t.word_at(k), t.count_at(k));
  return e;
}

Entries after(const std::vector<std::string>& registrations) {
  WordTable t;
  for (const std::string& w : registrations) t.register_word(w);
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
    const int vocabulary = 1 + static_cast<int>(random() % 3000);
    for (int i = 0; i < 20000; ++i) {
      std::string w = std::to_string(random() % vocabulary);
      w.append("wx");
      literal_model::register_word(literal, w);
      t.register_word(w);
    }
    ASSERT_EQ(entries(t), literal);
  }
}

TEST(WordTable, FullTableKeepsCountingKnownWords) {
  WordTable t(2);
  EXPECT_EQ(t.register_word("aaa"), Registration::added);
  EXPECT_EQ(t.register_word("bbb"), Registration::added);
  EXPECT_EQ(t.register_word("ccc"), Registration::table_full);
  EXPECT_TRUE(t.overflowed());
  EXPECT_EQ(t.register_word("bbb"), Registration::counted);
  EXPECT_EQ(entries(t), (Entries{{"bbb", 2}, {"aaa", 1}}));
}

TEST(WordTable, NewWordNeedsAcceptance) {
  WordTable t;
  struct Refuse : NewWordFilter {
    bool accept(std::string_view) const override {
      ++asked;
      return false;
    }
    mutable int asked = 0;
  } refuse;
  const int& asked = refuse.asked;
  EXPECT_EQ(t.register_word("aaa", &refuse), Registration::refused);
  EXPECT_EQ(t.size(), 0);
  EXPECT_EQ(t.register_word("aaa", &refuse), Registration::refused);
  EXPECT_EQ(asked, 1);  // remembered as refused, not asked again
  EXPECT_EQ(t.register_word("aaa"), Registration::refused);
  EXPECT_EQ(t.register_word("bbb"), Registration::added);
  t.register_word("bbb", &refuse);
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(entries(t), (Entries{{"bbb", 2}}));
}

// Refused words are remembered only up to the table's capacity: past it, they are asked about
// again each time, and the table still takes the words it can.
TEST(WordTable, RefusedWordsAreRememberedUpToTheCapacity) {
  WordTable t(3);
  struct RefuseX : NewWordFilter {
    bool accept(std::string_view word) const override {
      ++asked;
      return word[0] != 'x';
    }
    mutable int asked = 0;
  } filter;
  const std::string refused[] = {"xa", "xb", "xc", "xd", "xe"};
  for (const std::string& w : refused)
    EXPECT_EQ(t.register_word(w, &filter), Registration::refused);
  EXPECT_EQ(filter.asked, 5);
  for (const std::string& w : refused)
    EXPECT_EQ(t.register_word(w, &filter), Registration::refused);
  EXPECT_EQ(filter.asked, 7);  // the first three were remembered, the other two asked again
  EXPECT_EQ(t.register_word("aa", &filter), Registration::added);
  EXPECT_EQ(t.register_word("bb", &filter), Registration::added);
  EXPECT_EQ(t.register_word("aa", &filter), Registration::counted);
  EXPECT_EQ(entries(t), (Entries{{"aa", 2}, {"bb", 1}}));
}

// Words read in whole chunks out of a longer text count as their copies, whatever follows them,
// and the order is the same whatever the key of the index.
TEST(WordTable, WordsInsideATextAndTheirCopiesGiveOneOrderWhateverTheKey) {
  std::mt19937 r(11);
  std::string text;
  std::vector<std::pair<size_t, size_t>> places;
  for (int i = 0; i < 30000; ++i) {
    const size_t length = r() % 3 == 0 ? r() % 64 : r() % 20;
    places.emplace_back(text.size(), length);
    for (size_t k = 0; k < length; ++k) text += "ab-1"[r() % (k < 14 ? 1 : 4)];
    // Noise after each word, which its key must not see.
    for (size_t k = r() % 3; k > 0; --k) text += static_cast<char>(r() % 256);
  }
  text.append(64, '\xff');
  std::vector<WordSpan> spans;
  for (const auto& [at, length] : places) spans.push_back({text.data() + at, length});
  WordTable inside;
  inside.register_words(spans.data(), spans.size(), nullptr);
  WordTable zero_key(MAX_WORDS, HashKey{});
  WordTable fixed_key(MAX_WORDS, HashKey{{1, 2, 3, 4}});
  Entries literal;
  for (const auto& [at, length] : places) {
    const std::string copy = text.substr(at, length);
    zero_key.register_word(copy);
    fixed_key.register_word(copy);
    literal_model::register_word(literal, copy);
  }
  ASSERT_EQ(entries(inside), literal);
  ASSERT_EQ(entries(zero_key), literal);
  ASSERT_EQ(entries(fixed_key), literal);
}

// The index grows many times over words of every length up to 40 bytes, refused ones among
// them, and is then given back: a refused word stays refused without being asked about again,
// counts and moves agree with a literal table, and the entries, their ranks and the prefetches
// of every position are the same without the index.
TEST(WordTable, GrowsOverRefusedWordsAndReadsTheSameWithoutItsIndex) {
  struct RefuseSome : NewWordFilter {
    bool accept(std::string_view w) const override {
      ++asked;
      return w.size() % 7 != 2;
    }
    mutable int asked = 0;
  } filter;
  std::mt19937 r(17);
  WordTable t;
  Entries literal;
  std::vector<std::string> refused;
  for (int i = 0; i < 60000; ++i) {
    // New words at first, then more and more repeats.
    const uint32_t n = r() % static_cast<uint32_t>(std::min(i + 1, 20000));
    std::string w = std::to_string(n * 2654435761u);
    for (size_t length = n % 41; w.size() < length;) w += "ab-"[w.size() % 3];
    w.resize(n % 41);
    t.register_word(w, &filter);
    if (w.size() % 7 != 2) {
      literal_model::register_word(literal, w);
    } else if (std::find(refused.begin(), refused.end(), w) == refused.end()) {
      refused.push_back(w);
    }
  }
  ASSERT_EQ(entries(t), literal);
  EXPECT_EQ(filter.asked, static_cast<int>(refused.size() + literal.size()));
  EXPECT_GT(refused.size(), 100u);
  const std::vector<uint32_t> ranks = t.alphabetical_ranks();
  t.release_index();
  for (int64_t k = 1; k <= t.size(); ++k) {
    for (int step = 0; step < 3; ++step) t.prefetch_at(k, step);
  }
  EXPECT_EQ(entries(t), literal);
  EXPECT_EQ(t.alphabetical_ranks(), ranks);
}

// The ranks against a plain twin: the positions sorted by compare_text. The words share their
// first 8 or 16 bytes and have lengths around 8, 16 and 24, so that they first differ in every
// chunk and just past its end; some are refused and raised counts move entries forward, so that
// positions, ids and arena places all differ.
TEST(WordTable, AlphabeticalRanksAgreeWithCompareText) {
  std::mt19937 r(13);
  for (int round = 0; round < 10; ++round) {
    std::vector<std::string> prefixes;
    for (int i = 0; i < 6; ++i) {
      std::string p;
      for (int k = 0; k < 16; ++k) p += "ab"[r() % 2];
      prefixes.push_back(p);
    }
    struct RefuseSome : NewWordFilter {
      bool accept(std::string_view w) const override { return w.size() % 5 != 3; }
    } refuse_some;
    WordTable t;
    for (int i = 0; i < 20000; ++i) {
      const std::string& p = prefixes[r() % prefixes.size()];
      const size_t around[] = {8, 16, 24};
      const size_t length = std::clamp<size_t>(around[r() % 3] + r() % 5 - 2, 1, 26);
      std::string w = p.substr(0, std::min<size_t>(length, r() % 2 ? 8 : 16));
      while (w.size() < length) w += "ab-0"[r() % 4];
      t.register_word(w, &refuse_some);
    }
    std::vector<uint32_t> by_text(static_cast<size_t>(t.size()));
    for (uint32_t k = 0; k < by_text.size(); ++k) by_text[k] = k;
    std::sort(by_text.begin(), by_text.end(), [&](uint32_t a, uint32_t b) {
      return text::compare_text(t.word_at(a + 1), t.word_at(b + 1)) < 0;
    });
    std::vector<uint32_t> plain(by_text.size());
    for (uint32_t rank = 0; rank < by_text.size(); ++rank) plain[by_text[rank]] = rank;
    ASSERT_GT(t.size(), 5000);
    ASSERT_EQ(t.alphabetical_ranks(), plain) << "round " << round;
  }
}

using test_words::colliding_words;

// Words built to collide against a known key cost about what random words cost: past the
// bound, the index takes a new key that the words were not built against.
TEST(WordTable, CollidingWordsCostNoMoreThanRandomOnes) {
  const HashKey key{{0x0123456789ABCDEFull, 0xFEDCBA9876543210ull, 0x1111, 0x2222}};
  constexpr size_t COUNT = 40000;
  const std::vector<std::string> colliding = colliding_words(key, 10, COUNT);
  std::mt19937 r(17);
  std::vector<std::string> random_words;
  for (size_t i = 0; i < COUNT; ++i) random_words.push_back("r" + std::to_string(r()));
  WordTable attacked(MAX_WORDS, key);
  WordTable ordinary(MAX_WORDS, key);
  for (const std::string& w : colliding) attacked.register_word(w);
  for (const std::string& w : random_words) ordinary.register_word(w);
  ASSERT_EQ(attacked.size(), static_cast<int64_t>(COUNT));
  EXPECT_EQ(ordinary.rekeys(), 0);
  EXPECT_GE(attacked.rekeys(), 1);
  EXPECT_LT(attacked.insertion_probes(), ordinary.insertion_probes() * 5 / 4)
      << "random words " << ordinary.insertion_probes();
  // Counting them again still finds each.
  for (const std::string& w : colliding)
    EXPECT_EQ(attacked.register_word(w), Registration::counted);
}

// A new key taken in the middle of a group of words read at once: the words after it are
// looked up under the new key, and each is still counted once in its place.
TEST(WordTable, ANewKeyInTheMiddleOfAGroupKeepsTheCounts) {
  const HashKey key{{0x0123456789ABCDEFull, 0xFEDCBA9876543210ull, 0x1111, 0x2222}};
  const std::vector<std::string> colliding = colliding_words(key, 10, 1000);
  std::string text;
  std::vector<size_t> starts;
  std::mt19937 r(19);
  Entries literal;
  // New words and repeats of the words so far, mixed, and fewer than make the index grow.
  for (size_t i = 0; i < 2 * colliding.size(); ++i) {
    const std::string& w = colliding[i % 2 == 0 ? i / 2 : r() % (i / 2 + 1)];
    starts.push_back(text.size());
    text += w + " ";
    literal_model::register_word(literal, w);
  }
  text.append(64, ' ');
  std::vector<WordSpan> spans;
  for (size_t at : starts) {
    spans.push_back({text.data() + at, text.find(' ', at) - at});
  }
  WordTable t(MAX_WORDS, key);
  t.register_words(spans.data(), spans.size(), nullptr);
  EXPECT_GE(t.rekeys(), 1);
  ASSERT_EQ(entries(t), literal);
}

// A key that makes every short word hash alike: the bound holds whatever the key.
TEST(WordTable, ADegenerateKeyIsLeftBehind) {
  WordTable t(MAX_WORDS, HashKey{});
  for (int i = 0; i < 20000; ++i) t.register_word(std::to_string(i));
  EXPECT_EQ(t.size(), 20000);
  EXPECT_GE(t.rekeys(), 1);
  EXPECT_LT(t.insertion_probes(), 20000 * 3);
}

// A table made the ordinary way draws its own key: the words that drive the all-zero key to a new
// one are nothing special to it, and no other table shares its key.
TEST(WordTable, EachDefaultTableDrawsItsOwnKey) {
  WordTable a;
  WordTable b;
  EXPECT_NE(std::memcmp(a.index_key().key.word, b.index_key().key.word, sizeof(HashKey)), 0);
  for (int i = 0; i < 20000; ++i) a.register_word(std::to_string(i));
  EXPECT_EQ(a.size(), 20000);
  EXPECT_EQ(a.rekeys(), 0);
}
}  // namespace
}  // namespace words
