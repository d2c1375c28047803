// gap_sort's fast path against the sort pass by pass, on order and pass count.
#include <cstdlib>
#include <vector>

#include "literal_model.hpp"
#include "results/gap_sort.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<results::SortItem> items;
  // The first byte picks few close keys or keys spread far apart.
  const bool spread = size > 0 && (data[0] & 1);
  for (size_t i = 1; i < size && i < 600; ++i) {
    const int64_t key = spread ? int64_t{data[i]} * 1000000007 : data[i] % 7;
    items.push_back({key, static_cast<uint32_t>(i)});
  }
  std::vector<results::SortItem> literal = items;
  std::vector<uint32_t> ids;
  const int64_t passes = results::gap_sort(items, ids);
  const int64_t literal_passes = literal_model::gap_sort(literal, literal_model::key_greater);
  if (passes != literal_passes) std::abort();
  for (size_t i = 0; i < items.size(); ++i) {
    if (ids[i] != literal[i].id) std::abort();
  }
  return 0;
}
