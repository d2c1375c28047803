// The three result files, each written from the table right after the sort that orders it:
// woerter.anzahl (count and word), woerter.liste and woerter.laenge (word only). Each replaces
// the earlier file of its name whole, and only once it is complete and closed.
#pragma once

#include <string>
#include <vector>

#include "results/gap_sort.hpp"
#include "text/text_file.hpp"
#include "words/word_table.hpp"

namespace results {

const char* result_file_name(SortRule rule);
// Writes the file of `rule` with the entries in `order` (see sort_orders.hpp) and returns it
// finished (text::finish_file), for the caller to close: close_file says why it could not be
// written, and the earlier file then stays as it was. May run on several threads at once for
// different rules.
text::TextFile write_result_file(const words::WordTable& table, SortRule rule,
                                 const std::vector<uint32_t>& order);

}  // namespace results
