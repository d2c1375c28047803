#include "driver/run.hpp"

#include <functional>
#include <memory>
#include <optional>
#include <thread>

#include "analysis/block_pipeline.hpp"
#include "analysis/word_counting.hpp"
#include "analysis/worker_count.hpp"
#include "driver/banner.hpp"
#include "driver/command_line.hpp"
#include "driver/directory_lock.hpp"
#include "driver/failures.hpp"
#include "driver/measurement.hpp"
#include "driver/reports.hpp"
#include "driver/result_sorting.hpp"
#include "driver/run_clock.hpp"
#include "driver/settings.hpp"
#include "driver/usage.hpp"
#include "idn/idn2_library.hpp"
#include "idn/idn_words.hpp"
#include "idn/name_file.hpp"
#include "idn/name_table.hpp"
#include "intake/converted_text.hpp"
#include "intake/text_source.hpp"
#include "sidefiles/forbidden_list.hpp"
#include "sidefiles/reject_log.hpp"
#include "text/console.hpp"
#include "text/spare_thread.hpp"
#include "text/text_file.hpp"
#include "update/update_check.hpp"
#include "words/numbered_counts.hpp"
#include "words/shared_index.hpp"
#include "words/word_extraction.hpp"
#include "words/word_table.hpp"

namespace driver {

namespace {

// Blocks whose progress dots go out in one write: one write per block is a system call every
// tenth of a millisecond on a long text.
constexpr int BLOCKS_PER_PROGRESS = 8;

// About one new word in 2 KiB of German text, for the memory of the counting backed before
// the workers start.
constexpr uint64_t TEXT_BYTES_PER_NEW_WORD = 2048;

// While a stream is still copied, the analysis reads ahead of the copy's end by a reading
// guessed from its first bytes. Until the copy has ended and the guess is known to hold, what
// the analysis would show is held back: its progress dots, and the rejected-character log, which
// is opened only then (a stream that cannot be read whole touches no file). A guess that fails
// voids the analysis so far, which begins again on the whole copy.
struct HeldBack {
  bool holding = false;
  int64_t lines = 0;    // the lines whose dots are held back
  bool voided = false;  // the analysis so far counts for nothing
};

// Reads the text and counts its words, on this thread alone or with `workers` threads that
// read, convert and find words, into `table`; returns the number of lines. `names`: with -idn,
// where the names are counted. One worker reads on through pieces of converted text and counts
// each batch of words as it is found, which the block pipeline, whose blocks are found whole
// before they are counted, cannot match on one thread. `settle` ends what `held` holds back,
// once the copy of a stream has ended (and is called before the first rejected word is logged
// while it holds); the count stops early when it voids the analysis.
int64_t count_words(intake::TextSource& source, const RunOptions& options, int workers,
                    size_t block, words::WordTable& table,
                    const sidefiles::ForbiddenList& forbidden, text::TextFile& reject_log,
                    idn::NameTable* names, int64_t& converted, HeldBack& held,
                    const std::function<void()>& settle) {
  const CountingMeasurement measurement(table, workers);
  const auto progress = [&](int64_t before, int64_t now) {
    if (held.holding && source.copy_ended()) settle();
    if (held.voided) return;
    if (held.holding) {
      held.lines = now;
    } else {
      report_progress(before, now);
    }
  };
  int64_t lines = 0;
  if (workers > 1) {
    // The workers turn the words into numbers; this thread counts the numbers in text order.
    const analysis::ForbiddenFilter filter(forbidden);
    words::SharedIndex index(table.capacity(), workers + 1, filter);
    words::NumberedCounts counts(table.capacity(), index.number_limit());
    counts.back_early(static_cast<size_t>(source.file_size() / TEXT_BYTES_PER_NEW_WORD));
    analysis::WordCounting counting(index, counts, forbidden, reject_log, options.nonumber);
    if (held.holding) counting.before_first_entry(settle);
    auto pipeline = std::make_unique<analysis::BlockPipeline>(source, options.nonumber, workers,
                                                              block, index, names != nullptr);
    // Without a thread to spare, this one reads the text alone.
    if (pipeline->workers() > 0) {
      converted = 0;
      // The dots of several blocks go out in one write, the same ones as block by block.
      int64_t lines_shown = 0;
      int blocks_unshown = 0;
      words::TopWords top;
      while (const analysis::BlockPipeline::Findings* b = pipeline->next(top)) {
        lines += b->counts.lines;
        if (++blocks_unshown == BLOCKS_PER_PROGRESS) {
          progress(lines_shown, lines);
          lines_shown = lines;
          blocks_unshown = 0;
        }
        converted += b->counts.converted;
        counting.apply(b->found, b->split);
        counts.settled_top(top, b->found.numbers().size());
        if (names != nullptr) b->names.apply(*names);
        if (held.voided) break;
      }
      progress(lines_shown, lines);
      // Once every block is taken the workers are done with the text and the index, and the
      // blocks' memory is given back beside the filling of the table; a count stopped early waits
      // for its workers here.
      std::jthread teardown;
      if (!held.voided)
        teardown = text::on_spare_thread([done = std::move(pipeline)]() mutable { done.reset(); });
      pipeline.reset();
      analysis::fill_counted_table(counts, index, table, workers);
      return lines;
    }
  }
  analysis::WordCounting counting(table, forbidden, reject_log, options.nonumber);
  if (held.holding) counting.before_first_entry(settle);
  intake::ConvertedText piece;
  piece.keep_idn_text(names != nullptr);
  while (!held.voided && source.next(piece)) {
    progress(lines, source.line_count());
    lines = source.line_count();
    words::extract_words(piece, options.nonumber, counting);
    if (names != nullptr)
      idn::extract_names(piece.idn_text(), piece.text(), options.nonumber, *names,
                         piece.begins_in_word(), piece.ends_in_word());
  }
  converted = source.converted_count();
  return lines;
}

}  // namespace

int run_analysis(const std::string& arguments, AnalysisSettings settings) {
  // The files replaced here wait for the disk once for their names, at the end.
  const text::DirectorySyncs directory_syncs;
  Failures failures;
  std::optional<analysis::WorkerCount> count;
  int workers = settings.workers;
  if (workers <= 0) {
    count = analysis::worker_count();
    if (count->refusal) text::print_error_line("sprachsieb: " + *count->refusal);
    workers = count->workers;
  }
  // The text is opened before anything else, so that a run whose text cannot be read leaves
  // every file as it was: no list is created, no log and no result file replaced.
  const RunOptions options = parse_command_line(arguments);
  const bool name_missing = options.input_path.empty();
  std::unique_ptr<intake::TextSource> source = std::make_unique<intake::TextSource>(
      options.input_path, options.nohtml, settings.sizes, workers);
  bool opened = !name_missing && source->open_error() == 0;
  // A stream's size is not known while it is copied.
  if (count && !source->is_copied())
    workers = analysis::workers_for_text(*count, source->file_size());

  const sidefiles::ForbiddenList forbidden = sidefiles::load_forbidden_list();
  failures.report(forbidden.read_failure());
  report_forbidden_count(forbidden.entry_count());
  if (name_missing) failures.report(missing_name_text());

  // Reading, conversion and extraction go together, a piece of the text at a time; each phase
  // reports in its turn.
  report_reading_start(options.input_path);
  if (!name_missing && !opened) {
    failures.report(
        text::FileFailure{options.input_path, text::FileAction::read, source->open_error()});
  }
  HeldBack held;
  held.holding = opened && source->is_copied();
  text::TextFile reject_log =
      opened && !held.holding ? sidefiles::open_reject_log() : text::TextFile();
  std::optional<words::WordTable> table;
  std::optional<idn::NameTable> names;
  // The counting begins anew on empty tables.
  const auto begin_counting = [&] {
    names.reset();
    table.reset();
    table.emplace(settings.table_capacity);
    if (options.idn) names.emplace(forbidden, settings.table_capacity);
  };
  begin_counting();
  int copy_error = 0;
  const std::function<void()> settle = [&] {
    if (!held.holding) return;
    held.holding = false;
    const intake::StreamCopy copy = source->copy_result();
    if (copy.error != 0) {
      copy_error = copy.error;
      held.voided = true;
    } else if (copy.reading.value_or(intake::TextReading::bytes) != source->reading()) {
      held.voided = true;
    } else {
      reject_log = sidefiles::open_reject_log();
      report_progress(0, held.lines);
    }
  };
  int64_t converted = 0;
  int64_t lines = count_words(*source, options, workers, settings.block, *table, forbidden,
                              reject_log, names ? &*names : nullptr, converted, held, settle);
  settle();
  if (held.voided) {
    begin_counting();
    lines = converted = 0;
    if (copy_error != 0) {
      // A stream that could not be read whole is no text, as a file that cannot be opened.
      opened = false;
      failures.report(text::FileFailure{options.input_path, text::FileAction::read, copy_error});
    } else {
      held = HeldBack();
      source = source->read_again();
      reject_log = sidefiles::open_reject_log();
      lines = count_words(*source, options, workers, settings.block, *table, forbidden, reject_log,
                          names ? &*names : nullptr, converted, held, settle);
    }
  }
  const int read_error = opened ? source->read_error() : 0;
  if (read_error != 0) {
    failures.report(text::FileFailure{options.input_path, text::FileAction::read, read_error});
  }
  // Results of a part of the text, or found with a part of the list, would pass for whole ones.
  const bool write_files = opened && read_error == 0 && !forbidden.read_in_part();
  if (write_files) {
    sidefiles::create_absent_forbidden_list();
    failures.report(sidefiles::finish_reject_log(reject_log));
  } else {
    reject_log = text::TextFile();  // the new log goes, the earlier one stays
  }
  report_line_count(lines);
  report_conversion_count(converted);
  report_words_found(table->size(), table->overflowed());
  if (names) report_names_found(names->size(), names->overflowed());

  // The index is the largest part of the table, and the sorts' arrays come on top of what is
  // left: the run's peak of memory.
  table->release_index();
  sort_results(*table, failures, workers > 1, write_files, reject_log);
  // A text that cannot be read whole leaves the names of the run before.
  if (names && write_files) failures.report(idn::write_name_file(*names));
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
  // Both the update check and the analysis write files here.
  const DirectoryLock lock;
  if (!lock.acquired()) {
    Failures().report(LOCK_HELD_TEXT);
    return EXIT_FAILED;
  }
  // A list too large to be read stops the analysis before it touches any file.
  if (!is_update_request(arguments)) {
    const std::optional<text::FileFailure> oversized = sidefiles::oversized_forbidden_list();
    if (oversized) {
      Failures().report(oversized);
      return EXIT_FAILED;
    }
    if (parse_command_line(arguments).idn && idn::idn2_library() == nullptr) {
      Failures().report(idn::idn2_missing_text());
      return EXIT_FAILED;
    }
  }
  remove_abandoned_temporaries();
  if (is_update_request(arguments)) {
    const update::DownloadResult download =
        update::check_for_update({PROGRAM_VERSION, VERSION_FILE_ADDRESS, WEB_PAGE_ADDRESS});
    Failures failures;
    if (const std::optional<std::string> failure = update::download_failure(download)) {
      failures.report(*failure);
    }
    failures.report(download.read_failure);
    return failures.any() ? EXIT_FAILED : EXIT_SUCCEEDED;
  }
  const int status = run_analysis(arguments);
  text::console_print("", true);
  print_elapsed_time(run_start);
  return status;
}

}  // namespace driver
