#include "results/result_files.hpp"

namespace results {

namespace {

// Lines between the steps of a line's prefetch (WordTable::prefetch_at): its entry's three
// reads depend on one another, and a line is written in far less time than one of them takes.
constexpr size_t PREFETCH_STEP = 16;

}  // namespace

const char* result_file_name(SortRule rule) {
  switch (rule) {
    case SortRule::by_count:
      return "woerter.anzahl";
    case SortRule::alphabetical:
      return "woerter.liste";
    case SortRule::by_length:
      return "woerter.laenge";
  }
  return "";
}

text::TextFile write_result_file(const words::WordTable& table, SortRule rule,
                                 const std::vector<uint32_t>& order) {
  text::TextFile file = text::open_text_file(result_file_name(rule), text::FileMode::replace);
  const size_t n = order.size();
  for (size_t k = 0; k < n; ++k) {
    // One call for each step: written as a loop over the steps, the prefetches were dropped.
    if (k + 3 * PREFETCH_STEP < n) table.prefetch_at(int64_t{order[k + 3 * PREFETCH_STEP]} + 1, 0);
    if (k + 2 * PREFETCH_STEP < n) table.prefetch_at(int64_t{order[k + 2 * PREFETCH_STEP]} + 1, 1);
    if (k + PREFETCH_STEP < n) table.prefetch_at(int64_t{order[k + PREFETCH_STEP]} + 1, 2);
    const int64_t at = int64_t{order[k]} + 1;
    if (rule == SortRule::by_count) {
      text::print_number(file, table.count_at(at));
      text::file_print(file, " ", false);
    }
    text::file_print(file, table.word_at(at), true);
  }
  text::finish_file(file);
  return file;
}

}  // namespace results
