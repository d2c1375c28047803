// The three sorts of the results and their files, each sort's "Sortieren" line with its dots in
// turn. Side by side, one thread finds the by-count order, writes its file and then counts the
// passes of the alphabetical sort, while another finds the alphabetical order and the by-length
// order made from it and writes their files; the console and the failures come in the order of
// the sorts all the same.
#pragma once

#include "driver/failures.hpp"
#include "words/word_table.hpp"

namespace driver {

// The sorts one after the other on this thread; they leave the table in by-length order.
// Without `write_files` the console is the same and no file is written.
void sort_results(words::WordTable& table, Failures& failures, bool write_files = true);
// The sorts side by side; the table stays as it is.
void sort_results_side_by_side(const words::WordTable& table, Failures& failures,
                               bool write_files = true);

}  // namespace driver
