// How many threads read, convert and find words: SPRACHSIEB_WORKERS when it holds a whole
// number from 1 on, else the machine's cores up to MAX_DEFAULT_WORKERS. With one, the analysis
// runs on its own thread alone.
#pragma once

namespace driver {

// More workers than this gain nothing: the word table, filled on one thread, is then the
// slowest stage.
inline constexpr int MAX_DEFAULT_WORKERS = 8;
// A bound on what the variable may ask for, which keeps the blocks in flight few.
inline constexpr int MAX_WORKERS = 64;

int worker_count();
// The same for the variable's value (null when it is not set) and a number of cores.
int worker_count(const char* variable, unsigned cores);

}  // namespace driver
