/*
 * Runs tables of variable values, core counts and text sizes through the choice of the number of
 * workers. The core count is passed in as an argument, so the results depend neither on the
 * machine nor on its environment.
 */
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
  // Zero cores stand for a machine that does not tell its number. 15 cores exceed the default cap
  // and give 12, while "3" on one core gives 3, as a number asked for is not held to the cores. 64
  // and 65 lie on either side of MAX_WORKERS, and the last value is too large for an int. A
  // refused value falls back to what the cores give.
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
  // Comparing the optional with the text also fails when there is no refusal at all.
  EXPECT_EQ(worker_count("4x", 3).refusal,
            "SPRACHSIEB_WORKERS=\"4x\" ist keine Zahl von 1 bis 64; es werden 3 Threads benutzt");
}

// A small text is read by one thread when the number of workers is the machine's; one asked
// for, or the default that a refusal names, stays.
TEST(WorkerCount, OneWorkerForASmallTextUnlessAskedFor) {
  struct Case {
    const char* variable;
    uint64_t bytes;
    int workers;
  };
  // The limit is 3 << 18 = 786432 bytes: one byte less gives one worker, the limit itself the
  // default. The refused "x" keeps 12 workers even for 15000 bytes, because a variable that is set
  // clears by_default whether or not its value is taken.
  const Case cases[] = {
      {nullptr, 0, 1},
      {nullptr, 15000, 1},
      {nullptr, ONE_WORKER_BELOW - 1, 1},
      {nullptr, ONE_WORKER_BELOW, MAX_DEFAULT_WORKERS},
      {nullptr, uint64_t{200} << 20, MAX_DEFAULT_WORKERS},
      {"3", 0, 3},
      {"3", 15000, 3},
      {"1", uint64_t{200} << 20, 1},
      {"x", 15000, MAX_DEFAULT_WORKERS},
  };
  for (const Case& c : cases) {
    const std::string what = std::string(c.variable ? c.variable : "(unset)") + ", " +
                             std::to_string(c.bytes) + " bytes";
    // With 15 cores the default is 12, which cannot be mistaken for the 1 of a small text or the 3
    // asked for.
    EXPECT_EQ(workers_for_text(worker_count(c.variable, 15), c.bytes), c.workers) << what;
  }
}

}  // namespace
}  // namespace analysis
