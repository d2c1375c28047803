/*
 * Reads the thread's CPU clock when a measurement object is made and again when it is destroyed,
 * then prints the difference with the sum of the table's counts.
 */
#include "driver/measurement.hpp"

#include <time.h>

#include <cstdlib>

#include "text/console.hpp"

namespace driver {

int64_t thread_cpu_nanoseconds() {
  timespec t{};
  ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  // Widened before multiplying; 2 s and 5 ns give 2000000005, more than 32 signed bits hold.
  return static_cast<int64_t>(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
}

std::string measurement_line(int64_t cpu_ns, int64_t registrations, int workers) {
  return "sprachsieb: Messung: Zaehlen " + std::to_string(cpu_ns) + " ns CPU-Zeit, " +
         std::to_string(registrations) + " Registrierungen, " + std::to_string(workers) +
         " Threads";
}

// The environment is asked once, so the destructor keeps to the same decision.
CountingMeasurement::CountingMeasurement(const words::WordTable& table, int workers)
    : table_(table), workers_(workers), measuring_(std::getenv(MEASUREMENT_VARIABLE) != nullptr) {
  if (measuring_) start_ns_ = thread_cpu_nanoseconds();
}

CountingMeasurement::~CountingMeasurement() {
  if (!measuring_) return;
  const int64_t cpu_ns = thread_cpu_nanoseconds() - start_ns_;
  // Summed after the clock is read, so that the sum is not part of the time.
  int64_t registrations = 0;
  // Table positions run from 1 to size() inclusive.
  for (int64_t p = 1; p <= table_.size(); ++p) registrations += table_.count_at(p);
  text::print_error_line(measurement_line(cpu_ns, registrations, workers_));
}

}  // namespace driver
