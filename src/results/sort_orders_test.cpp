#include "results/sort_orders.hpp"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "results/gap_sort.hpp"

namespace results {
namespace {

std::vector<std::string> words_in(const words::WordTable& table,
                                  const std::vector<uint32_t>* order) {
  std::vector<std::string> w;
  for (int64_t k = 1; k <= table.size(); ++k) {
    const int64_t at = order == nullptr ? k : int64_t{(*order)[static_cast<size_t>(k - 1)]} + 1;
    w.emplace_back(table.word_at(at));
  }
  return w;
}

// The orders found without moving the entries are those that the three sorts give one after the
// other, with the same passes, on tables with many ties of counts and of lengths.
TEST(SortOrders, AsTheSortsOneAfterTheOther) {
  std::mt19937 r(41);
  for (int round = 0; round < 60; ++round) {
    words::WordTable table;
    const int distinct = 1 + static_cast<int>(r() % 3000);
    const int occurrences = distinct + static_cast<int>(r() % 20000);
    for (int i = 0; i < occurrences; ++i) {
      // Words of a few lengths, a skewed number of times each.
      const int n = static_cast<int>(r() % static_cast<unsigned>(distinct));
      const int picked = n % (1 + static_cast<int>(r() % static_cast<unsigned>(distinct)));
      std::string w = "w" + std::to_string(picked * 7919 % 100000);
      w.resize(3 + picked % 5, 'x');
      table.register_word(w);
    }
    words::WordTable sorted = table;

    const SortedOrder by_count = by_count_order(table);
    ASSERT_EQ(by_count.passes, gap_sort(sorted, SortRule::by_count)) << round;
    ASSERT_EQ(words_in(table, &by_count.order), words_in(sorted, nullptr)) << round;

    const std::vector<uint32_t> ranks = table.alphabetical_ranks();
    ASSERT_EQ(alphabetical_passes(by_count.order, ranks), gap_sort(sorted, SortRule::alphabetical))
        << round;
    const std::vector<uint32_t> alphabetical = alphabetical_order(ranks);
    ASSERT_EQ(words_in(table, &alphabetical), words_in(sorted, nullptr)) << round;

    const SortedOrder by_length = by_length_order(table, alphabetical);
    ASSERT_EQ(by_length.passes, gap_sort(sorted, SortRule::by_length)) << round;
    ASSERT_EQ(words_in(table, &by_length.order), words_in(sorted, nullptr)) << round;
  }
}

}  // namespace
}  // namespace results
