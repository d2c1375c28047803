#include "driver/result_sorting.hpp"

#include <future>
#include <optional>
#include <system_error>
#include <utility>
#include <vector>

#include "driver/reports.hpp"
#include "results/result_files.hpp"
#include "results/sort_orders.hpp"
#include "text/console.hpp"
#include "text/text_file.hpp"

namespace driver {

namespace {

using Written = std::optional<text::FileFailure>;

// One sort's line: its dots once its passes are known, and its file's failure once closed.
void report_sort(int64_t passes, const Written& written, Failures& failures) {
  report_progress(0, passes);
  failures.report(written);
  text::console_print("", true);
}

// What the alphabetical and the by-length sort leave for their lines.
struct LaterSorts {
  text::TextFile list_file;
  int64_t length_passes = 0;
  text::TextFile length_file;
};

// The work on a thread of its own when `side_by_side`, else, or when the system gives no more
// threads, deferred to the first get().
template <class Work>
auto start(bool side_by_side, const Work& work) {
  if (side_by_side) {
    try {
      return std::async(std::launch::async, work);
    } catch (const std::system_error&) {
    }
  }
  return std::async(std::launch::deferred, work);
}

}  // namespace

void sort_results(const words::WordTable& table, Failures& failures, bool side_by_side,
                  bool write_files, text::TextFile& finished) {
  const auto write = [&](results::SortRule rule, const std::vector<uint32_t>& order) {
    return write_files ? results::write_result_file(table, rule, order) : text::TextFile();
  };
  // Deferred work runs on the first get(), on the thread that asks: in the order of the sorts.
  std::shared_future<std::vector<uint32_t>> ranks =
      start(side_by_side, [&] { return table.alphabetical_ranks(); }).share();
  std::future<LaterSorts> later = start(side_by_side, [&] {
    LaterSorts sorts;
    std::vector<uint32_t> order = results::alphabetical_order(ranks.get());
    sorts.list_file = write(results::SortRule::alphabetical, order);
    const results::SortedOrder by_length = results::by_length_order(table, std::move(order));
    sorts.length_passes = by_length.passes;
    sorts.length_file = write(results::SortRule::by_length, by_length.order);
    return sorts;
  });

  text::console_print("Sortieren", false);
  results::SortedOrder by_count = results::by_count_order(table);
  text::TextFile count_file = write(results::SortRule::by_count, by_count.order);
  report_progress(0, by_count.passes);
  const int64_t list_passes = results::alphabetical_passes(std::move(by_count.order), ranks.get());
  LaterSorts sorts = later.get();
  // The log and the three files are closed together, so that they wait for the disk together.
  // A result file's failure still goes on its sort's line.
  const std::vector<Written> written =
      text::close_files({&finished, &count_file, &sorts.list_file, &sorts.length_file});
  failures.report(written[0]);
  failures.report(written[1]);
  text::console_print("", true);
  text::console_print("Sortieren", false);
  report_sort(list_passes, written[2], failures);
  text::console_print("Sortieren", false);
  report_sort(sorts.length_passes, written[3], failures);
}

}  // namespace driver
