/*
 * Checks by counting runs per part that run_parts() calls each index below `parts` exactly once.
 */
#include "text/spare_thread.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <vector>

namespace text {
namespace {

TEST(RunParts, RunsEveryPartOnceAndNoneOfNoParts) {
  for (size_t parts : {0, 1, 2, 7}) {
    // Atomic, since parts may run on different threads.
    std::vector<std::atomic<int>> runs(8);
    run_parts(parts, [&](size_t k) { ++runs[k]; });
    for (size_t k = 0; k < runs.size(); ++k)
      EXPECT_EQ(runs[k].load(), k < parts ? 1 : 0) << parts << " parts, part " << k;
  }
}

}  // namespace
}  // namespace text
