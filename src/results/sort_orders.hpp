// The three orders of the results as orders of the table's entries, found by gap_sort without
// moving them, so that they can be found side by side: the by-count order and, from it, the
// number of passes that the alphabetical sort makes; and the alphabetical order, which does not
// depend on the order it starts from (the words are distinct), and the by-length order made from
// it. Each is the order, and each number of passes the number, that the passes give when the
// entries are sorted by the three rules one after the other, each sort starting from the order
// the one before left.
#pragma once

#include <cstdint>
#include <vector>

#include "words/word_table.hpp"

namespace results {

// order[k]: the 0-based position in the table of the entry that comes k-th.
struct SortedOrder {
  std::vector<uint32_t> order;
  int64_t passes = 0;
};

SortedOrder by_count_order(const words::WordTable& table);
// `ranks`: WordTable::alphabetical_ranks(). The passes of the alphabetical sort of the entries
// in `by_count`, which is let go before the sort, as `alphabetical` is below: the orders are
// large and the sort's peak of memory is the run's.
int64_t alphabetical_passes(std::vector<uint32_t> by_count, const std::vector<uint32_t>& ranks);
std::vector<uint32_t> alphabetical_order(const std::vector<uint32_t>& ranks);
SortedOrder by_length_order(const words::WordTable& table, std::vector<uint32_t> alphabetical);

}  // namespace results
