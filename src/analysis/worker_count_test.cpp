#include "analysis/worker_count.hpp"

#include <gtest/gtest.h>

namespace analysis {
namespace {

TEST(WorkerCount, VariableOrTheMachinesCoresUpToTheCap) {
  struct Case {
    const char* variable;
    unsigned cores;
    int workers;
    bool refused;
  };
  const Case cases[] = {
      {nullptr, 1, 1, false},
      {nullptr, 0, 1, false},
      {nullptr, 4, 4, false},
      {nullptr, 15, MAX_DEFAULT_WORKERS, false},
      {"1", 15, 1, false},
      {"3", 1, 3, false},
      {"64", 2, 64, false},
      {"65", 4, 4, true},
      {"200", 4, 4, true},
      {"0", 4, 4, true},
      {"-2", 4, 4, true},
      {"", 4, 4, true},
      {"2x", 4, 4, true},
      {" 2", 4, 4, true},
      {"+2", 15, MAX_DEFAULT_WORKERS, true},
      {"99999999999999999999", 2, 2, true},
  };
  for (const Case& c : cases) {
    const std::string what = std::string(c.variable ? c.variable : "(unset)") + " on " +
                             std::to_string(c.cores) + " cores";
    const WorkerCount count = worker_count(c.variable, c.cores);
    EXPECT_EQ(count.workers, c.workers) << what;
    EXPECT_EQ(count.refusal.has_value(), c.refused) << what;
  }
}

TEST(WorkerCount, RefusalNamesTheValueAndTheNumberTaken) {
  EXPECT_EQ(worker_count("4x", 3).refusal,
            "SPRACHSIEB_WORKERS=\"4x\" ist keine Zahl von 1 bis 64; es werden 3 Threads benutzt");
}

}  // namespace
}  // namespace analysis
