#include "driver/result_sorting.hpp"

#include <future>
#include <optional>
#include <thread>
#include <vector>

#include "driver/reports.hpp"
#include "results/gap_sort.hpp"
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

}  // namespace

void sort_results(words::WordTable& table, Failures& failures, bool write_files) {
  for (results::SortRule rule : {results::SortRule::by_count, results::SortRule::alphabetical,
                                 results::SortRule::by_length}) {
    text::console_print("Sortieren", false);
    const int64_t passes = results::gap_sort(table, rule);
    report_sort(passes, write_files ? results::write_result_files(table, rule) : Written(),
                failures);
  }
}

void sort_results_side_by_side(const words::WordTable& table, Failures& failures,
                               bool write_files) {
  const auto write = [&](results::SortRule rule, const std::vector<uint32_t>& order) {
    return write_files ? results::write_result_files(table, rule, order) : Written();
  };
  std::promise<std::vector<uint32_t>> ranks;
  std::shared_future<std::vector<uint32_t>> ranks_known = ranks.get_future().share();
  std::promise<Written> list_written;
  std::promise<int64_t> length_passes;
  std::promise<Written> length_written;
  std::future<Written> list_done = list_written.get_future();
  std::future<int64_t> length_sorted = length_passes.get_future();
  std::future<Written> length_done = length_written.get_future();
  std::thread alphabetical([&] {
    ranks.set_value(table.alphabetical_ranks());
    std::vector<uint32_t> order = results::alphabetical_order(ranks_known.get());
    list_written.set_value(write(results::SortRule::alphabetical, order));
    const results::SortedOrder by_length = results::by_length_order(table, order);
    std::vector<uint32_t>().swap(order);
    length_passes.set_value(by_length.passes);
    length_written.set_value(write(results::SortRule::by_length, by_length.order));
  });

  text::console_print("Sortieren", false);
  results::SortedOrder by_count = results::by_count_order(table);
  report_sort(by_count.passes, write(results::SortRule::by_count, by_count.order), failures);
  text::console_print("Sortieren", false);
  const int64_t list_passes = results::alphabetical_passes(by_count.order, ranks_known.get());
  std::vector<uint32_t>().swap(by_count.order);
  report_sort(list_passes, list_done.get(), failures);
  text::console_print("Sortieren", false);
  const int64_t passes = length_sorted.get();
  report_sort(passes, length_done.get(), failures);
  alphabetical.join();
}

}  // namespace driver
