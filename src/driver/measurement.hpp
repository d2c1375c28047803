// A developer's measurement of the counting, for the benchmarks. When the environment variable
// SPRACHSIEB_MESSUNG is set (to any value, also an empty one), the end of the counting writes
// one line to standard error:
//   sprachsieb: Messung: Zaehlen N ns CPU-Zeit, M Registrierungen, W Threads
// N is the CPU time of the thread that counts, from the start of the counting to its end (with
// one worker that thread also reads, converts and finds the words); M is the number of words
// counted, the sum of the table's counts (words refused, or not taken by a full table, are not
// in it); W is the number of workers the run used. Nothing else of the run changes; without the
// variable nothing is measured or written.
#pragma once

#include <cstdint>
#include <string>

#include "words/word_table.hpp"

namespace driver {

inline constexpr const char* MEASUREMENT_VARIABLE = "SPRACHSIEB_MESSUNG";

// Measures from its construction to its end, on the thread that constructs it, and then writes
// the line for `table` (which must outlive it) and `workers` when the variable is set.
class CountingMeasurement {
 public:
  CountingMeasurement(const words::WordTable& table, int workers);
  ~CountingMeasurement();
  CountingMeasurement(const CountingMeasurement&) = delete;
  CountingMeasurement& operator=(const CountingMeasurement&) = delete;

 private:
  const words::WordTable& table_;
  int workers_;
  bool measuring_;
  int64_t start_ns_ = 0;
};

// The CPU time this thread has used, in nanoseconds; only differences mean anything.
int64_t thread_cpu_nanoseconds();
// The line on standard error, without its line end.
std::string measurement_line(int64_t cpu_ns, int64_t registrations, int workers);

}  // namespace driver
