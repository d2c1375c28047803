/*
 * Checks that the thread clock leaves out another thread's work yet advances with the caller's
 * own, and that the measurement line keeps its exact wording.
 */
#include "driver/measurement.hpp"

#include <gtest/gtest.h>

#include <thread>

namespace driver {
namespace {

// The counting thread's time must not take in the time of the workers that run beside it.
TEST(Measurement, ThreadClockCountsOnlyTheCallingThread) {
  const int64_t before = thread_cpu_nanoseconds();
  std::thread busy([] {
    const int64_t start = thread_cpu_nanoseconds();
    volatile uint64_t sink = 0;
    while (thread_cpu_nanoseconds() - start < 200'000'000) sink = sink + 1;
  });
  busy.join();
  const int64_t waited = thread_cpu_nanoseconds() - before;
  EXPECT_GE(waited, 0);
  // The busy thread burns 200 ms of its own CPU time while this one mostly sleeps in join(); a
  // clock for the whole process would exceed this bound.
  EXPECT_LT(waited, 100'000'000);

  const int64_t start = thread_cpu_nanoseconds();
  // Volatile keeps the compiler from dropping the loop.
  volatile uint64_t sink = 0;
  for (int i = 0; i < 10'000'000; ++i) sink = sink + 1;
  EXPECT_GT(thread_cpu_nanoseconds(), start);
}

TEST(Measurement, LineNamesTimeAndRegistrations) {
  EXPECT_EQ(measurement_line(123456789, 42, 8),
            "sprachsieb: Messung: Zaehlen 123456789 ns CPU-Zeit, 42 Registrierungen, 8 Threads");
  EXPECT_EQ(measurement_line(0, 0, 1),
            "sprachsieb: Messung: Zaehlen 0 ns CPU-Zeit, 0 Registrierungen, 1 Threads");
}

}  // namespace
}  // namespace driver
