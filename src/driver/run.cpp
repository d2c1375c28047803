#include "driver/run.hpp"

#include "driver/banner.hpp"
#include "driver/command_line.hpp"
#include "driver/run_clock.hpp"
#include "driver/update_check.hpp"
#include "intake/character_conversion.hpp"
#include "intake/character_references.hpp"
#include "intake/read_input_text.hpp"
#include "intake/utf8_conversion.hpp"
#include "intake/utf8_detection.hpp"
#include "results/gap_sort.hpp"
#include "results/result_files.hpp"
#include "sidefiles/forbidden_list.hpp"
#include "sidefiles/reject_log.hpp"
#include "text/console.hpp"
#include "words/word_extraction.hpp"
#include "words/word_table.hpp"

namespace driver {

void run_analysis(const std::string& arguments) {
  const sidefiles::ForbiddenList forbidden = sidefiles::load_forbidden_list();
  sidefiles::reset_reject_log();
  const RunOptions options = parse_command_line(arguments);

  // Reading, conversion and extraction are one pass over the lines; each phase's console
  // lines still come in their order, after the reading.
  words::WordTable table;
  text::TextFile reject_log = sidefiles::open_reject_log();
  const bool utf8 = intake::is_utf8_file(options.input_path);
  words::WordExtraction extraction{options.nonumber, &forbidden, &table, &reject_log, {}, utf8};
  int64_t converted_count = 0;
  std::string converted;
  std::vector<intake::DecodedCharacter> decoded;
  if (options.nohtml) extraction.decoded = &decoded;
  // The prepared pieces are converted as they come and examined many at a time, joined by
  // spaces as the whole text is; a reference's offset stays the place it was put in the joined
  // text.
  constexpr size_t AT_ONCE = 1 << 14;
  const auto examine = [&] {
    words::extract_words(extraction, converted);
    converted.clear();
    decoded.clear();
  };
  intake::read_input_text(options, [&](std::string_view prepared) {
    if (!converted.empty()) converted += ' ';
    if (options.nohtml) {
      converted_count += intake::convert_html_characters(prepared, utf8, converted, decoded);
    } else {
      converted_count += utf8 ? intake::convert_utf8_characters(prepared, converted)
                              : intake::convert_characters(prepared, converted);
    }
    if (converted.size() >= AT_ONCE) examine();
  });
  examine();
  sidefiles::close_reject_log(reject_log);
  intake::print_conversion_count(converted_count);
  words::report_words_found(table);

  for (results::SortRule rule : {results::SortRule::by_count, results::SortRule::alphabetical,
                                 results::SortRule::by_length}) {
    text::console_print("Sortieren", false);
    const int64_t passes = results::gap_sort(table, rule);
    for (int64_t p = 100; p <= passes; p += 100) text::progress_dot(p);
    results::write_result_files(table, rule);
    text::console_print("", true);
  }
}

int run(const std::string& arguments) {
  const double run_start = clock_seconds();
  print_banner();
  if (is_update_request(arguments)) {
    check_for_update();
    return 0;
  }
  run_analysis(arguments);
  text::console_print("", true);
  print_elapsed_time(run_start);
  return 0;
}

}  // namespace driver
