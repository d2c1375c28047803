/*
 * Checks that a table filled from numbered counts holds the same words and counts at the same
 * positions, whatever the number of threads. The counts and the index are built once and then only
 * read, and each thread number fills a fresh table from them.
 */
#include "analysis/word_counting.hpp"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace analysis {
namespace {

class AcceptAll final : public words::NewWordFilter {
 public:
  bool accept(std::string_view) const override { return true; }
};

// Enough words that the table is filled in several parts, of every length, counted in an order
// that moves them about.
TEST(CountedTableFill, GivesTheCountedOrderOnAnyNumberOfThreads) {
  const AcceptAll filter;
  words::SharedIndex index(words::MAX_WORDS, 2, filter);
  words::SharedIndex::Inserter inserter(index, true);
  std::mt19937 random(3);
  std::vector<std::string> spelled;
  std::vector<uint32_t> numbers;
  for (int i = 0; i < 90'000; ++i) {
    // The decimal i after a run of letters makes every word different, so each gets its own
    // number. The lengths run from 2 to 45 bytes.
    const std::string word =
        std::string(1 + random() % 40, 'a' + static_cast<char>(i % 26)) + std::to_string(i);
    numbers.push_back(inserter.resolve_new(word.data(), word.size(), true));
    spelled.push_back(word);
  }
  std::vector<uint32_t> registrations;
  for (int i = 0; i < 400'000; ++i) {
    const uint32_t r = static_cast<uint32_t>(random());
    // Odd draws stay odd after % 300, so about half of the registrations fall on 150 words and
    // lift them far above the rest; the even draws spread over the 45000 even indexes.
    registrations.push_back(numbers[(r & 1) != 0 ? r % 300 : r % numbers.size()]);
  }
  words::NumberedCounts counts(words::MAX_WORDS, index.number_limit());
  // Registers every word once, so that none is missing from the counts even if no draw hits it.
  counts.count(numbers.data(), numbers.size());
  counts.count(registrations.data(), registrations.size());
  std::vector<std::string> word_of_number(index.number_limit());
  for (size_t i = 0; i < numbers.size(); ++i) word_of_number[numbers[i]] = spelled[i];

  // At 16384 words for each part, 90000 words are filled in 1, 3 and 5 parts here; the 8 threads
  // are more than the words call for.
  for (const int threads : {1, 3, 8}) {
    words::WordTable table;
    fill_counted_table(counts, index, table, threads);
    ASSERT_EQ(table.size(), counts.size()) << threads << " threads";
    for (int64_t p = 1; p <= counts.size(); ++p) {
      ASSERT_EQ(table.word_at(p), word_of_number[counts.number_at(p)])
          << threads << " threads, position " << p;
      ASSERT_EQ(table.count_at(p), counts.count_at(p)) << threads << " threads, position " << p;
    }
    // The sorts read the words in whole zero-padded chunks.
    const std::vector<uint32_t> ranks = table.alphabetical_ranks();
    // The rank of position p stands at index p - 1, so neighbours p - 1 and p are compared through
    // indexes p - 2 and p - 1.
    for (int64_t p = 2; p <= table.size(); ++p) {
      const bool before = table.word_at(p - 1) < table.word_at(p);
      ASSERT_EQ(ranks[static_cast<size_t>(p - 2)] < ranks[static_cast<size_t>(p - 1)], before)
          << threads << " threads, position " << p;
    }
  }
}

}  // namespace
}  // namespace analysis
