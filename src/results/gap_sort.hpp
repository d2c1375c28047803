// The gap-halving exchange sort of the word table. Each pass first halves the gap (to no less
// than 1), then exchanges every pair (i, i + gap) that the rule says is out of order, seeing the
// effect of earlier exchanges at once; the sort ends after a pass with gap 1 that exchanged
// nothing. Ties keep exactly the order these passes give them.
#pragma once

#include <cstdint>
#include <vector>

namespace results {

enum class SortRule { by_count, alphabetical, by_length };

// One entry as the sort sees it: entries i before j are exchanged when key(i) > key(j); `id`
// names the entry, for the table its 0-based position before the sort.
struct SortItem {
  int64_t key;
  uint32_t id;
};

// Sorts `items` exactly as the passes do and returns the number of passes; `ids` gets the ids
// of the items in the order the passes leave them. The one sort of the results: sort_orders.hpp
// builds the items of the table for each rule.
int64_t gap_sort(std::vector<SortItem> items, std::vector<uint32_t>& ids);

}  // namespace results
