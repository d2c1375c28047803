#include "driver/result_sorting.hpp"

#include <future>
#include <optional>
#include <utility>
#include <vector>

#include "driver/reports.hpp"
#include "results/result_files.hpp"
#include "results/sort_orders.hpp"
#include "text/console.hpp"

namespace driver {

namespace {

using Written = std::optional<text::FileFailure>;

// One sort's line: its dots once its passes are known, and its file's failure once written.
void report_sort(int64_t passes, const Written& written, Failures& failures) {
  report_progress(0, passes);
  failures.report(written);
  text::console_print("", true);
}

// What the alphabetical and the by-length sort leave for their lines.
struct LaterSorts {
  Written list_written;
  int64_t length_passes = 0;
  Written length_written;
};

}  // namespace

void sort_results(const words::WordTable& table, Failures& failures, bool side_by_side,
                  bool write_files) {
  const auto write = [&](results::SortRule rule, const std::vector<uint32_t>& order) {
    return write_files ? results::write_result_files(table, rule, order) : Written();
  };
  // Deferred work runs on the first get(), on the thread that asks: in the order of the sorts.
  const std::launch where = side_by_side ? std::launch::async : std::launch::deferred;
  std::shared_future<std::vector<uint32_t>> ranks =
      std::async(where, [&] { return table.alphabetical_ranks(); }).share();
  std::future<LaterSorts> later = std::async(where, [&] {
    LaterSorts sorts;
    std::vector<uint32_t> order = results::alphabetical_order(ranks.get());
    sorts.list_written = write(results::SortRule::alphabetical, order);
    const results::SortedOrder by_length = results::by_length_order(table, std::move(order));
    sorts.length_passes = by_length.passes;
    sorts.length_written = write(results::SortRule::by_length, by_length.order);
    return sorts;
  });

  text::console_print("Sortieren", false);
  results::SortedOrder by_count = results::by_count_order(table);
  report_sort(by_count.passes, write(results::SortRule::by_count, by_count.order), failures);
  text::console_print("Sortieren", false);
  const int64_t list_passes = results::alphabetical_passes(std::move(by_count.order), ranks.get());
  const LaterSorts sorts = later.get();
  report_sort(list_passes, sorts.list_written, failures);
  text::console_print("Sortieren", false);
  report_sort(sorts.length_passes, sorts.length_written, failures);
}

}  // namespace driver
