/*
 * Tries the two-argument worker_count on a table of values and core counts, so that the result
 * does not depend on the machine.
 */
#include "driver/worker_count.hpp"

#include <gtest/gtest.h>

namespace driver {
namespace {

TEST(WorkerCount, VariableOrTheMachinesCoresUpToTheCap) {
  struct Case {
    const char* variable;
    unsigned cores;
    int workers;
  };
  // The refused values stand beside a core count that shows the fallback: "0" with 4 cores gives
  // 4, and the twenty-digit number, which overflows int, gives 2.
  const Case cases[] = {
      {nullptr, 1, 1},
      {nullptr, 0, 1},
      {nullptr, 4, 4},
      {nullptr, 15, MAX_DEFAULT_WORKERS},
      {"1", 15, 1},
      {"3", 1, 3},
      {"200", 4, MAX_WORKERS},
      {"0", 4, 4},
      {"-2", 4, 4},
      {"", 4, 4},
      {"2x", 4, 4},
      {" 2", 4, 4},
      {"99999999999999999999", 2, 2},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(worker_count(c.variable, c.cores), c.workers)
        << (c.variable ? c.variable : "(unset)") << " on " << c.cores << " cores";
  }
}

}  // namespace
}  // namespace driver
