// The literal model of the word table and of the sort, step by step as the rules describe them:
// a lookup by linear scan with one-step moves toward the front, and exchanges pass by pass. The
// reference for the fast table and sort, and for the output the end-to-end tests expect.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace literal_model {

// Counts `w` in `table` (words with their counts, in their order): a new word goes last; a
// raised count that is now greater than the one before it exchanges places with it.
template <typename Count>
void register_word(std::vector<std::pair<std::string, Count>>& table, const std::string& w) {
  for (size_t i = 0; i < table.size(); ++i) {
    if (table[i].first != w) continue;
    ++table[i].second;
    if (i > 0 && table[i].second > table[i - 1].second) std::swap(table[i], table[i - 1]);
    return;
  }
  table.emplace_back(w, 1);
}

// The gap-halving exchange sort: each pass halves the gap (to no less than 1) and exchanges every
// pair (i, i + gap) for which `out_of_order(items[i], items[i + gap])`; the sort ends after a
// pass with gap 1 that exchanged nothing. Returns the number of passes.
template <typename Item, typename OutOfOrder>
int64_t gap_sort(std::vector<Item>& items, OutOfOrder out_of_order) {
  const int64_t n = static_cast<int64_t>(items.size());
  int64_t gap = n;
  int64_t passes = 0;
  for (;;) {
    gap = gap / 2 == 0 ? 1 : gap / 2;
    int64_t swaps = 0;
    for (int64_t i = 0; i + gap < n; ++i) {
      if (out_of_order(items[i], items[i + gap])) {
        std::swap(items[i], items[i + gap]);
        ++swaps;
      }
    }
    ++passes;
    if (swaps == 0 && gap == 1) return passes;
  }
}

// The rule of items with a key: the greater key goes behind.
inline constexpr auto key_greater = [](const auto& a, const auto& b) { return a.key > b.key; };

}  // namespace literal_model
