// The three sorts of the results and their files, each sort's "Sortieren" line with its dots in
// turn. The sorts find orders of the table's entries and leave the table as it is. The calling
// thread finds the by-count order, writes its file and then counts the passes of the
// alphabetical sort; the alphabetical order, the by-length order made from it and their files
// are found beside it on a thread of their own, or on the calling thread when they are asked
// for. The console, the failures and the files are the same either way. The files are closed
// together once the last is written, in their order, so that they wait for the disk together;
// until then the earlier file of each name stays as it was.
#pragma once

#include "driver/failures.hpp"
#include "text/text_file.hpp"
#include "words/word_table.hpp"

namespace driver {

// `side_by_side`: whether the alphabetical and by-length sorts get a thread of their own.
// Without `write_files` the console is the same and no file is written. `finished`: a file
// finished before the sorts (the rejected-character log), closed with the result files and
// before them; a failure of its close is told before theirs.
void sort_results(const words::WordTable& table, Failures& failures, bool side_by_side,
                  bool write_files, text::TextFile& finished);

}  // namespace driver
