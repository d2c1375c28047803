#include "results/sort_orders.hpp"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <utility>
#include <vector>

#include "literal_model.hpp"

namespace results {
namespace {

using Entries = std::vector<std::pair<std::string, int64_t>>;

Entries entries_in(const words::WordTable& table, const std::vector<uint32_t>& order) {
  Entries e;
  for (const uint32_t from : order)
    e.emplace_back(table.word_at(from + 1), table.count_at(from + 1));
  return e;
}

// The orders found without moving the entries are those that the literal sorts give one after
// the other, with the same passes, on tables with many ties of counts and of lengths; the
// literal table is counted from the same words.
TEST(SortOrders, AsTheLiteralSortsOneAfterTheOther) {
  std::mt19937 r(41);
  for (int round = 0; round < 60; ++round) {
    words::WordTable table;
    Entries literal;
    const int distinct = 1 + static_cast<int>(r() % 3000);
    const int occurrences = distinct + static_cast<int>(r() % 20000);
    for (int i = 0; i < occurrences; ++i) {
      // Words of a few lengths, a skewed number of times each.
      const int n = static_cast<int>(r() % static_cast<unsigned>(distinct));
      const int picked = n % (1 + static_cast<int>(r() % static_cast<unsigned>(distinct)));
      std::string w = "w" + std::to_string(picked * 7919 % 100000);
      w.resize(3 + picked % 5, 'x');
      table.register_word(w);
      literal_model::register_word(literal, w);
    }
    using Entry = std::pair<std::string, int64_t>;

    const SortedOrder by_count = by_count_order(table);
    ASSERT_EQ(by_count.passes,
              literal_model::gap_sort(
                  literal, [](const Entry& a, const Entry& b) { return a.second < b.second; }))
        << round;
    ASSERT_EQ(entries_in(table, by_count.order), literal) << round;

    const std::vector<uint32_t> ranks = table.alphabetical_ranks();
    ASSERT_EQ(alphabetical_passes(by_count.order, ranks),
              literal_model::gap_sort(
                  literal, [](const Entry& a, const Entry& b) { return a.first > b.first; }))
        << round;
    const std::vector<uint32_t> alphabetical = alphabetical_order(ranks);
    ASSERT_EQ(entries_in(table, alphabetical), literal) << round;

    const SortedOrder by_length = by_length_order(table, alphabetical);
    ASSERT_EQ(by_length.passes, literal_model::gap_sort(literal,
                                                        [](const Entry& a, const Entry& b) {
                                                          return a.first.size() < b.first.size();
                                                        }))
        << round;
    ASSERT_EQ(entries_in(table, by_length.order), literal) << round;
  }
}

}  // namespace
}  // namespace results
