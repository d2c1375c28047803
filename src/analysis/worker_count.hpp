// How many threads read, convert and find words: SPRACHSIEB_WORKERS when it holds a whole
// number from 1 to MAX_WORKERS, else the machine's cores up to MAX_DEFAULT_WORKERS. With one,
// the analysis runs on its own thread alone. A value that is set but not such a number is
// refused, and the default is taken.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace analysis {

// More workers than this gain nothing: the counting thread, which replays every word in text
// order, is then the slowest stage. On 200 MB of text with 8 workers it still waited for blocks
// about a third of the run; 10, 12 and 14 workers ran in 0.84 to 0.88 of the time of 8.
inline constexpr int MAX_DEFAULT_WORKERS = 12;
// A bound on what the variable may ask for, which keeps the blocks in flight few.
inline constexpr int MAX_WORKERS = 64;

// Below this many bytes, one thread reads, converts and counts the text as fast as workers that
// must first be started and fed (from about 1 MB on, they gain a few per cent, at a third more
// processor time), so a default number of workers (one not asked for) becomes one.
inline constexpr uint64_t ONE_WORKER_BELOW = uint64_t{3} << 18;

struct WorkerCount {
  int workers = 1;
  // The number follows from the machine's cores, not from the variable.
  bool by_default = true;
  // What to tell when the variable's value was refused: "SPRACHSIEB_WORKERS=..." and the
  // number taken instead.
  std::optional<std::string> refusal;
};

WorkerCount worker_count();
// The same for the variable's value (null when it is not set) and a number of cores.
WorkerCount worker_count(const char* variable, unsigned cores);
// The workers for a text of `bytes` bytes: one for a small text unless the number was asked
// for (or refused, which names the number it takes instead).
int workers_for_text(const WorkerCount& count, uint64_t bytes);

}  // namespace analysis
