// gap_sort's fast path against the sort pass by pass, on order and pass count.
#include <cstdlib>
#include <vector>

#include "results/gap_sort.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<results::SortItem> items;
  for (size_t i = 0; i < size && i < 600; ++i) items.push_back({data[i] % 7, static_cast<uint32_t>(i)});
  std::vector<results::SortItem> literal = items;
  const int64_t passes = results::gap_sort_items(items);
  const int64_t n = static_cast<int64_t>(literal.size());
  int64_t gap = n;
  int64_t literal_passes = 0;
  for (;;) {
    gap = gap / 2 == 0 ? 1 : gap / 2;
    int64_t swaps = 0;
    for (int64_t i = 0; i + gap < n; ++i) {
      if (literal[i].key > literal[i + gap].key) {
        std::swap(literal[i], literal[i + gap]);
        ++swaps;
      }
    }
    ++literal_passes;
    if (swaps == 0 && gap == 1) break;
  }
  if (passes != literal_passes) std::abort();
  for (size_t i = 0; i < items.size(); ++i) {
    if (items[i].id != literal[i].id) std::abort();
  }
  return 0;
}
