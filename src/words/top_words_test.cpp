#include "words/top_words.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numeric>
#include <random>
#include <utility>
#include <vector>

#include "words/numbered_counts.hpp"
#include "words/word_table.hpp"

namespace words {
namespace {

TopWords top_of(std::vector<uint32_t> numbers) {
  TopWords top;
  top.size = numbers.size();
  std::copy(numbers.begin(), numbers.end(), top.numbers.begin());
  return top;
}

TEST(TopSplit, CountsTheTopWordsAndKeepsTheOthersInOrder) {
  const std::vector<uint32_t> numbers = {5, 1, 2, 5, 7, 9, 9, 3, 4095, 4096, 70000, 5};
  TopSplit split;
  EXPECT_FALSE(split.used());
  split.set_top(top_of({5, 2, 9, 4095}));
  ASSERT_TRUE(split.used());
  split.split(numbers.data(), numbers.size());
  EXPECT_EQ(split.times(0), 3u);
  EXPECT_EQ(split.times(1), 1u);
  EXPECT_EQ(split.times(2), 2u);
  EXPECT_EQ(split.times(3), 1u);
  EXPECT_EQ(std::vector<uint32_t>(split.others(), split.others() + split.others_size()),
            (std::vector<uint32_t>{1, 7, 3, 4096, 70000}));
  // Each top word's registrations: the others and the top words before each.
  const auto marks_of = [&](size_t rank) {
    std::vector<std::pair<uint32_t, uint32_t>> marks;
    for (const TopSplit::Mark* m = split.marks_begin(rank); m != split.marks_end(rank); ++m)
      marks.emplace_back(m->others_before, m->tops_before);
    return marks;
  };
  using Marks = std::vector<std::pair<uint32_t, uint32_t>>;
  EXPECT_EQ(marks_of(0), (Marks{{0, 0}, {1, 2}, {5, 6}}));
  EXPECT_EQ(marks_of(1), (Marks{{1, 1}}));
  EXPECT_EQ(marks_of(2), (Marks{{2, 3}, {2, 4}}));
  EXPECT_EQ(marks_of(3), (Marks{{3, 5}}));
  // A shorter block after a longer one, and no top word in it.
  const std::vector<uint32_t> fewer = {8, 1};
  split.split(fewer.data(), fewer.size());
  EXPECT_EQ(split.times(0), 0u);
  EXPECT_EQ(std::vector<uint32_t>(split.others(), split.others() + split.others_size()), fewer);
  EXPECT_EQ(split.marks_begin(0), split.marks_end(0));
}

void expect_same(const NumberedCounts& plain, const NumberedCounts& split, size_t block) {
  ASSERT_EQ(plain.size(), split.size()) << "block " << block;
  for (int64_t p = 1; p <= plain.size(); ++p) {
    ASSERT_EQ(plain.number_at(p), split.number_at(p)) << "block " << block << " position " << p;
    ASSERT_EQ(plain.count_at(p), split.count_at(p)) << "block " << block << " position " << p;
  }
}

// Words 1, 2 and 3 counted 10000, 2000 and 1500 times, then a block in which 3 passes the count
// that 2, the last top word, had before the block, but not the count it has by then (first) or
// passes it in the end (second).
TEST(TopSplit, AWordPassingTheLastTopWordCountsInTextOrder) {
  for (const uint32_t passing : {600u, 1000u}) {
    std::vector<uint32_t> start;
    for (const auto& [number, times] : {std::pair{1u, 10000}, {2u, 2000}, {3u, 1500}})
      start.insert(start.end(), static_cast<size_t>(times), number);
    std::vector<uint32_t> block(400, 2u);
    block.insert(block.end(), passing, 3u);
    NumberedCounts plain(100, 10);
    NumberedCounts counts(100, 10);
    plain.count(start.data(), start.size());
    counts.count(start.data(), start.size());
    TopSplit split;
    split.set_top(top_of({1, 2}));
    split.split(block.data(), block.size());
    plain.count(block.data(), block.size());
    counts.count_split(block.data(), block.size(), split);
    expect_same(plain, counts, 0);
    EXPECT_EQ(counts.number_at(2), passing < 900 ? 2u : 3u);
  }
}

// Words 1 to 6 counted 5000, 3000, 2000, 1000, 999 and 500 times, then blocks with top words in
// the middle of the table: 3 stands clear of its neighbours and is summed; 5 passes 4 and is
// counted in its order among the others, also when it is a top word.
TEST(TopSplit, AWordInTheMiddleIsSummedAndOneThatMovesIsCountedInOrder) {
  for (const std::vector<uint32_t>& chosen : {std::vector<uint32_t>{3}, {3, 5}, {5, 3, 6}}) {
    std::vector<uint32_t> start;
    for (const auto& [number, times] :
         {std::pair{1u, 5000}, {2u, 3000}, {3u, 2000}, {4u, 1000}, {5u, 999}, {6u, 500}})
      start.insert(start.end(), static_cast<size_t>(times), number);
    std::vector<uint32_t> block;
    for (int i = 0; i < 50; ++i) block.insert(block.end(), {3u, 5u, 3u, 6u, 4u, 5u});
    NumberedCounts plain(100, 10);
    NumberedCounts counts(100, 10);
    plain.count(start.data(), start.size());
    counts.count(start.data(), start.size());
    TopSplit split;
    split.set_top(top_of(chosen));
    split.split(block.data(), block.size());
    plain.count(block.data(), block.size());
    counts.count_split(block.data(), block.size(), split);
    expect_same(plain, counts, 0);
    // 6 is summed too where it is a top word: 5 passing 4 above it moves only between them.
    EXPECT_EQ(counts.summed(), chosen.size() == 3 ? 150 : 100) << chosen.size() << " top words";
    EXPECT_EQ(counts.number_at(4), 5u);
  }
}

// A text in phases: frequencies after a power law with a few words of equal frequency among the
// frequent ones (gaps that never settle), then a rare word that becomes the most frequent (it
// passes the top words from below), then the frequent words of the start fall silent.
std::vector<uint32_t> phased_text(std::mt19937& random, size_t n, uint32_t vocabulary) {
  std::vector<uint32_t> numbers(vocabulary);
  std::iota(numbers.begin(), numbers.end(), 0);
  std::shuffle(numbers.begin(), numbers.end(), random);
  std::vector<double> weights(vocabulary);
  for (uint32_t r = 0; r < vocabulary; ++r) weights[r] = 1.0 / (r + 1);
  weights[6] = weights[7] = weights[5];
  std::vector<uint32_t> text(n);
  std::discrete_distribution<uint32_t> zipf(weights.begin(), weights.end());
  const uint32_t riser = numbers[vocabulary - 1];
  for (size_t i = 0; i < n; ++i) {
    const uint32_t r = zipf(random);
    const size_t phase = 3 * i / n;
    if (phase == 1 && random() % 5 == 0) {
      text[i] = riser;
    } else if (phase == 2 && r < 4) {
      text[i] = numbers[4 + random() % (vocabulary - 4)];
    } else {
      text[i] = numbers[r];
    }
  }
  return text;
}

// The split counting against the one by one, after every block: top words from the state of a
// few blocks before (as the workers get them), now and then none, or any numbers at all.
TEST(TopSplit, CountsAsTheRegistrationsOneByOne) {
  std::mt19937 random(11);
  for (int round = 0; round < 6; ++round) {
    const uint32_t vocabulary = round % 2 == 0 ? 3000 : 200;
    // Round 5 reaches the wide records.
    const uint64_t count_limit = round == 5 ? 40000 : (uint64_t{1} << 39) - 1;
    const std::vector<uint32_t> text = phased_text(random, 400000, vocabulary);
    NumberedCounts plain(MAX_WORDS, TopWords::NUMBER_BOUND, count_limit);
    NumberedCounts counts(MAX_WORDS, TopWords::NUMBER_BOUND, count_limit);
    std::vector<TopWords> published;
    TopSplit split;
    size_t block = 0;
    for (size_t at = 0; at < text.size(); ++block) {
      const size_t n = std::min<size_t>(1 + random() % 6000, text.size() - at);
      TopWords top;
      counts.settled_top(top, n);
      published.push_back(top);
      const uint32_t kind = random() % 10;
      if (kind == 0) {
        top = TopWords{};
      } else if (kind == 1) {
        std::vector<uint32_t> any(1 + random() % 20);
        for (uint32_t& x : any) x = random() % TopWords::NUMBER_BOUND;
        std::sort(any.begin(), any.end());
        any.erase(std::unique(any.begin(), any.end()), any.end());
        std::shuffle(any.begin(), any.end(), random);
        top = top_of(any);
      } else {
        top = published[published.size() - 1 - random() % std::min<size_t>(published.size(), 20)];
      }
      split.set_top(top);
      split.split(text.data() + at, n);
      plain.count(text.data() + at, n);
      counts.count_split(text.data() + at, n, split);
      expect_same(plain, counts, block);
      at += n;
    }
    // The sums are the point of the split: a tenth or more of the registrations here, but on
    // the wide records.
    if (round != 5) {
      EXPECT_GT(counts.summed(), static_cast<int64_t>(text.size() / 20)) << round;
    }
  }
}

}  // namespace
}  // namespace words
