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

std::optional<text::FileFailure> write_result_files(const words::WordTable& table, SortRule rule,
                                                    const std::vector<uint32_t>& order) {
  text::TextFile file = text::open_text_file(result_file_name(rule), text::FileMode::replace);
  for (const uint32_t from : order) {
    const int64_t at = int64_t{from} + 1;
    if (rule == SortRule::by_count) {
      text::print_number(file, table.count_at(at));
      text::file_print(file, " ", false);
    }
    text::file_print(file, table.word_at(at), true);
  }
  return text::close_file(file);
}

}  // namespace results
