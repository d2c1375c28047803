/*
 * Turns each rule into integer keys for gap_sort, which puts smaller keys first; counts and
 * lengths are negated so that the largest lead. Ids stay 0-based table positions, while the
 * table's own calls count from 1.
 */
#include "results/sort_orders.hpp"

#include <utility>

#include "results/gap_sort.hpp"

namespace results {

namespace {

SortedOrder sorted(std::vector<SortItem> items) {
  SortedOrder s;
  s.passes = gap_sort(std::move(items), s.order);
  return s;
}

}  // namespace

SortedOrder by_count_order(const words::WordTable& table) {
  const auto size = static_cast<uint32_t>(table.size());
  std::vector<SortItem> items(size);
  for (uint32_t k = 0; k < size; ++k) items[k] = {-table.count_at(k + 1), k};
  return sorted(std::move(items));
}

int64_t alphabetical_passes(std::vector<uint32_t> by_count, const std::vector<uint32_t>& ranks) {
  std::vector<SortItem> items(by_count.size());
  // The items must stand in by-count order, as the number of passes depends on it; the sorted ids
  // are dropped.
  for (size_t k = 0; k < by_count.size(); ++k) items[k] = {ranks[by_count[k]], by_count[k]};
  std::vector<uint32_t>().swap(by_count);
  std::vector<uint32_t> ids;
  return gap_sort(std::move(items), ids);
}

std::vector<uint32_t> alphabetical_order(const std::vector<uint32_t>& ranks) {
  std::vector<uint32_t> order(ranks.size());
  // Inverts the ranks, which must be a permutation of 0 to size - 1: {2, 0, 1} gives {1, 2, 0}.
  for (size_t k = 0; k < ranks.size(); ++k) order[ranks[k]] = static_cast<uint32_t>(k);
  return order;
}

SortedOrder by_length_order(const words::WordTable& table, std::vector<uint32_t> alphabetical) {
  std::vector<SortItem> items(alphabetical.size());
  for (size_t k = 0; k < alphabetical.size(); ++k) {
    const uint32_t at = alphabetical[k];
    items[k] = {-static_cast<int64_t>(table.word_at(at + 1).size()), at};
  }
  std::vector<uint32_t>().swap(alphabetical);
  return sorted(std::move(items));
}

}  // namespace results
