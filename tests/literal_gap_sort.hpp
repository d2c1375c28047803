// The sort exactly as its passes go, one comparison at a time: the reference for the fast one.
#pragma once

#include <utility>
#include <vector>

#include "results/gap_sort.hpp"

namespace results {

inline int64_t literal_gap_sort(std::vector<SortItem>& items) {
  const int64_t n = static_cast<int64_t>(items.size());
  int64_t gap = n;
  int64_t passes = 0;
  for (;;) {
    gap /= 2;
    if (gap == 0) gap = 1;
    int64_t swaps = 0;
    for (int64_t i = 0; i + gap < n; ++i) {
      if (items[i].key > items[i + gap].key) {
        std::swap(items[i], items[i + gap]);
        ++swaps;
      }
    }
    ++passes;
    if (swaps == 0 && gap == 1) return passes;
  }
}

}  // namespace results
