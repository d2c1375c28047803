// The three result files, each written from the table right after the sort that orders it:
// woerter.anzahl (count and word), woerter.liste and woerter.laenge (word only). Each replaces
// the earlier file of its name whole, and only once it is complete.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "results/gap_sort.hpp"
#include "text/file_failure.hpp"
#include "words/word_table.hpp"

namespace results {

const char* result_file_name(SortRule rule);
// Writes the file of `rule` with the entries in `order` (see sort_orders.hpp); may run on
// several threads at once for different rules. Returns why the file could not be written; the
// earlier file then stays as it was.
std::optional<text::FileFailure> write_result_files(const words::WordTable& table, SortRule rule,
                                                    const std::vector<uint32_t>& order);

}  // namespace results
