#include "words/numbered_counts.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "literal_model.hpp"
#include "words/word_table.hpp"

namespace words {
namespace {

using Entries = std::vector<std::pair<std::string, int64_t>>;

Entries entries(const NumberedCounts& c) {
  Entries e;
  for (int64_t p = 1; p <= c.size(); ++p)
    e.emplace_back(std::to_string(c.number_at(p)), c.count_at(p));
  return e;
}

// Numbers drawn so that a few are frequent and many rare, in batches of any size, as the
// workers' blocks hand them on.
std::vector<uint32_t> random_numbers(std::mt19937& random, size_t n, uint32_t vocabulary) {
  std::vector<uint32_t> numbers(n);
  for (uint32_t& x : numbers) {
    const uint32_t r = static_cast<uint32_t>(random());
    x = (r & 3) != 0 ? r % (1 + vocabulary / 64) : (r >> 2) % vocabulary;
  }
  return numbers;
}

void count_in_batches(std::mt19937& random, NumberedCounts& counts,
                      const std::vector<uint32_t>& numbers) {
  for (size_t at = 0; at < numbers.size();) {
    const size_t n = std::min<size_t>(random() % 300, numbers.size() - at);
    counts.count(numbers.data() + at, n);
    at += n;
  }
}

// The literal rules: a scan of the table, one-step moves, and a capacity past which a new word
// is not taken.
TEST(NumberedCounts, AgreesWithTheLiteralRules) {
  std::mt19937 random(5);
  for (int round = 0; round < 40; ++round) {
    const auto vocabulary = static_cast<uint32_t>(1 + random() % 700);
    const int64_t capacity = round % 3 == 0 ? 1 + random() % vocabulary : MAX_WORDS;
    // Low count limits send the counting to wide records on the way.
    const uint64_t count_limit = round % 2 == 0 ? 2 + random() % 40 : (uint64_t{1} << 39) - 1;
    const std::vector<uint32_t> numbers = random_numbers(random, 1 + random() % 6000, vocabulary);
    NumberedCounts counts(capacity, vocabulary, count_limit);
    count_in_batches(random, counts, numbers);
    Entries literal;
    bool overflowed = false;
    for (const uint32_t x : numbers) {
      const std::string w = std::to_string(x);
      const bool known =
          std::any_of(literal.begin(), literal.end(), [&](const auto& e) { return e.first == w; });
      if (!known && static_cast<int64_t>(literal.size()) >= capacity) {
        overflowed = true;
        continue;
      }
      literal_model::register_word(literal, w);
    }
    ASSERT_EQ(entries(counts), literal) << "round " << round;
    ASSERT_EQ(counts.overflowed(), overflowed) << "round " << round;
  }
}

// The packed fast path against the word table, the plain way of counting, on a long stream:
// a vocabulary of tens of thousands and millions of registrations.
TEST(NumberedCounts, AgreesWithTheWordTableOnLongRandomStreams) {
  std::mt19937 random(9);
  for (const uint32_t vocabulary : {50'000u, 1'200'000u}) {
    const std::vector<uint32_t> numbers = random_numbers(random, 3'000'000, vocabulary);
    NumberedCounts counts(MAX_WORDS, vocabulary);
    count_in_batches(random, counts, numbers);
    WordTable table;
    for (const uint32_t x : numbers) table.register_word(std::to_string(x));
    ASSERT_EQ(counts.size(), table.size());
    ASSERT_EQ(counts.overflowed(), table.overflowed());
    for (int64_t p = 1; p <= table.size(); ++p) {
      ASSERT_EQ(std::to_string(counts.number_at(p)), table.word_at(p)) << "position " << p;
      ASSERT_EQ(counts.count_at(p), table.count_at(p)) << "position " << p;
    }
  }
}

}  // namespace
}  // namespace words
