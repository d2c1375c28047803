// The three result files, each written from the table right after the sort that orders it:
// woerter.anzahl (count and word), woerter.liste and woerter.laenge (word only).
#pragma once

#include <string>

#include "results/gap_sort.hpp"
#include "words/word_table.hpp"

namespace results {

const char* result_file_name(SortRule rule);
void write_result_files(const words::WordTable& table, SortRule rule);

}  // namespace results
