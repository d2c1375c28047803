#include "driver/run.hpp"

#include <optional>

#include "driver/banner.hpp"
#include "driver/command_line.hpp"
#include "driver/failures.hpp"
#include "driver/parallel_intake.hpp"
#include "driver/reports.hpp"
#include "driver/result_sorting.hpp"
#include "driver/run_clock.hpp"
#include "driver/update_check.hpp"
#include "driver/usage.hpp"
#include "driver/word_counting.hpp"
#include "driver/worker_count.hpp"
#include "idn/idn_words.hpp"
#include "idn/name_file.hpp"
#include "idn/name_table.hpp"
#include "intake/converted_text.hpp"
#include "intake/text_source.hpp"
#include "sidefiles/forbidden_list.hpp"
#include "sidefiles/reject_log.hpp"
#include "text/console.hpp"
#include "words/word_extraction.hpp"
#include "words/word_table.hpp"

namespace driver {

namespace {

// Reads the text and counts its words, on this thread alone or with `workers` threads that
// read, convert and find words; returns the number of lines. `names`: with -idn, where the
// names are counted.
int64_t count_words(intake::TextSource& source, const RunOptions& options, int workers,
                    size_t block, words::WordTable& table, WordCounting& counting,
                    idn::NameTable* names, int64_t& converted) {
  int64_t lines = 0;
  if (workers <= 1) {
    intake::ConvertedText piece;
    piece.keep_idn_text(names != nullptr);
    while (source.next(piece)) {
      report_progress(lines, source.line_count());
      lines = source.line_count();
      words::extract_words(piece, options.nonumber, counting);
      if (names != nullptr)
        idn::extract_names(piece.idn_text(), piece.text(), options.nonumber, *names);
    }
    converted = source.converted_count();
    return lines;
  }
  ParallelIntake intake(source, options.nonumber, workers, block, table.hash_key(), table.rekeys(),
                        names != nullptr);
  converted = 0;
  while (const ParallelIntake::Block* b = intake.next()) {
    report_progress(lines, lines + b->counts.lines);
    lines += b->counts.lines;
    converted += b->counts.converted;
    counting.apply(b->found);
    if (names != nullptr) b->names.apply(*names);
    if (table.rekeys() != b->found.rekeys()) intake.use_key(table.hash_key(), table.rekeys());
  }
  return lines;
}

}  // namespace

int run_analysis(const std::string& arguments, AnalysisSettings settings) {
  Failures failures;
  const sidefiles::ForbiddenList forbidden = sidefiles::load_forbidden_list();
  failures.report(forbidden.read_failure);
  report_forbidden_count(forbidden.entry_count);
  failures.report(sidefiles::reset_reject_log());
  const RunOptions options = parse_command_line(arguments);
  const bool name_missing = options.input_path.empty();
  if (name_missing) failures.report(missing_name_text());

  // Reading, conversion and extraction go together, a piece of the text at a time; each phase
  // reports in its turn.
  report_reading_start(options.input_path);
  const int workers = settings.workers > 0 ? settings.workers : worker_count();
  intake::TextSource source(options.input_path, options.nohtml, settings.sizes, workers);
  if (!name_missing && source.open_error() != 0) {
    failures.report(
        text::FileFailure{options.input_path, text::FileAction::read, source.open_error()});
  }
  words::WordTable table(settings.table_capacity);
  text::TextFile reject_log = sidefiles::open_reject_log();
  WordCounting counting(table, forbidden, reject_log);
  std::optional<idn::NameTable> names;
  if (options.idn) names.emplace(forbidden, settings.table_capacity);
  int64_t converted = 0;
  const int64_t lines = count_words(source, options, workers, settings.block, table, counting,
                                    names ? &*names : nullptr, converted);
  failures.report(sidefiles::close_reject_log(reject_log));
  report_line_count(lines);
  report_conversion_count(converted);
  report_words_found(table.size(), table.overflowed());
  if (names) report_names_found(names->size(), names->overflowed());

  if (workers > 1) {
    sort_results_side_by_side(table, failures);
  } else {
    sort_results(table, failures);
  }
  // A text that cannot be read leaves the names of the run before.
  if (names && !name_missing && source.open_error() == 0) {
    failures.report(idn::write_name_file(*names));
  }
  if (name_missing) return EXIT_USAGE;
  return failures.any() ? EXIT_FAILED : EXIT_SUCCEEDED;
}

int run(const std::string& arguments) {
  const double run_start = clock_seconds();
  switch (info_request(arguments)) {
    case InfoRequest::help:
      text::console_print(usage_text(), false);
      return EXIT_SUCCEEDED;
    case InfoRequest::version:
      text::console_print(version_text(), false);
      return EXIT_SUCCEEDED;
    case InfoRequest::none:
      break;
  }
  print_banner();
  if (is_update_request(arguments)) {
    const std::optional<std::string> failure = download_failure(check_for_update());
    if (!failure) return EXIT_SUCCEEDED;
    Failures failures;
    failures.report(*failure);
    return EXIT_FAILED;
  }
  const int status = run_analysis(arguments);
  text::console_print("", true);
  print_elapsed_time(run_start);
  return status;
}

}  // namespace driver
