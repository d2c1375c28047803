#include "driver/run.hpp"

#include "driver/banner.hpp"
#include "driver/command_line.hpp"
#include "driver/parallel_intake.hpp"
#include "driver/reports.hpp"
#include "driver/run_clock.hpp"
#include "driver/update_check.hpp"
#include "driver/word_counting.hpp"
#include "driver/worker_count.hpp"
#include "intake/converted_text.hpp"
#include "intake/text_source.hpp"
#include "results/gap_sort.hpp"
#include "results/result_files.hpp"
#include "sidefiles/forbidden_list.hpp"
#include "sidefiles/reject_log.hpp"
#include "text/console.hpp"
#include "words/word_extraction.hpp"
#include "words/word_table.hpp"

namespace driver {

namespace {

// Reads the text and counts its words, on this thread alone or with `workers` threads that
// read, convert and find words; returns the number of lines.
int64_t count_words(intake::TextSource& source, const RunOptions& options, int workers,
                    size_t block, WordCounting& counting, int64_t& converted) {
  int64_t lines = 0;
  if (workers <= 1) {
    intake::ConvertedText piece;
    while (source.next(piece)) {
      report_progress(lines, source.line_count());
      lines = source.line_count();
      words::extract_words(piece, options.nonumber, counting);
    }
    converted = source.converted_count();
    return lines;
  }
  ParallelIntake intake(source, options.nonumber, workers, block);
  converted = 0;
  while (const ParallelIntake::Block* b = intake.next()) {
    report_progress(lines, lines + b->counts.lines);
    lines += b->counts.lines;
    converted += b->counts.converted;
    counting.apply(b->found);
  }
  return lines;
}

}  // namespace

void run_analysis(const std::string& arguments, AnalysisSettings settings) {
  const sidefiles::ForbiddenList forbidden = sidefiles::load_forbidden_list();
  report_forbidden_count(forbidden.entry_count);
  sidefiles::reset_reject_log();
  const RunOptions options = parse_command_line(arguments);

  // Reading, conversion and extraction go together, a piece of the text at a time; each phase
  // reports in its turn.
  report_reading_start(options.input_path);
  const int workers = settings.workers > 0 ? settings.workers : worker_count();
  intake::TextSource source(options.input_path, options.nohtml, settings.sizes, workers);
  words::WordTable table;
  words::empty_table(table);
  text::TextFile reject_log = sidefiles::open_reject_log();
  WordCounting counting(table, forbidden, reject_log);
  int64_t converted = 0;
  const int64_t lines = count_words(source, options, workers, settings.block, counting, converted);
  sidefiles::close_reject_log(reject_log);
  report_line_count(lines);
  report_conversion_count(converted);
  report_words_found(words::table_size(table), table.overflowed);

  for (results::SortRule rule : {results::SortRule::by_count, results::SortRule::alphabetical,
                                 results::SortRule::by_length}) {
    results::gap_sort(table, rule);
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
