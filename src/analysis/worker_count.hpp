// How many threads read, convert and find words: SPRACHSIEB_WORKERS when it holds a whole
// number from 1 to MAX_WORKERS, else the machine's cores up to MAX_DEFAULT_WORKERS. With one,
// the analysis runs on its own thread alone. A value that is set but not such a number is
// refused, and the default is taken.
#pragma once

#include <optional>
#include <string>

namespace analysis {

// More workers than this gain nothing: the word table, filled on one thread, is then the
// slowest stage.
inline constexpr int MAX_DEFAULT_WORKERS = 8;
// A bound on what the variable may ask for, which keeps the blocks in flight few.
inline constexpr int MAX_WORKERS = 64;

struct WorkerCount {
  int workers = 1;
  // What to tell when the variable's value was refused: "SPRACHSIEB_WORKERS=..." and the
  // number taken instead.
  std::optional<std::string> refusal;
};

WorkerCount worker_count();
// The same for the variable's value (null when it is not set) and a number of cores.
WorkerCount worker_count(const char* variable, unsigned cores);

}  // namespace analysis
