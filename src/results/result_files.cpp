#include "results/result_files.hpp"

#include "text/text_file.hpp"

namespace results {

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

namespace {

// `position_at(k)`: the 1-based position in the table of the entry that comes k-th.
template <typename PositionAt>
std::optional<text::FileFailure> write_in_order(const words::WordTable& table, SortRule rule,
                                                PositionAt position_at) {
  text::TextFile file = text::open_text_file(result_file_name(rule), text::FileMode::replace);
  const int64_t size = table.size();
  for (int64_t k = 1; k <= size; ++k) {
    const int64_t at = position_at(k);
    if (rule == SortRule::by_count) {
      text::print_number(file, table.count_at(at));
      text::file_print(file, " ", false);
    }
    text::file_print(file, table.word_at(at), true);
  }
  return text::close_file(file);
}

}  // namespace

std::optional<text::FileFailure> write_result_files(const words::WordTable& table, SortRule rule) {
  return write_in_order(table, rule, [](int64_t k) { return k; });
}

std::optional<text::FileFailure> write_result_files(const words::WordTable& table, SortRule rule,
                                                    const std::vector<uint32_t>& order) {
  return write_in_order(table, rule,
                        [&](int64_t k) { return int64_t{order[static_cast<size_t>(k - 1)]} + 1; });
}

}  // namespace results
