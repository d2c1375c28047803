/*
 * Settles the number of threads in two steps: first from the environment variable and the cores,
 * then once more when the size of the text is known.
 */
#include "analysis/worker_count.hpp"

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <thread>

namespace analysis {

WorkerCount worker_count() {
  return worker_count(std::getenv("SPRACHSIEB_WORKERS"), std::thread::hardware_concurrency());
}

WorkerCount worker_count(const char* variable, unsigned cores) {
  WorkerCount count;
  // hardware_concurrency() may return 0, which the clamp raises to 1. Capping at 1024 first keeps
  // the cast to int in range.
  count.workers = std::clamp(static_cast<int>(std::min(cores, 1024u)), 1, MAX_DEFAULT_WORKERS);
  if (variable == nullptr) return count;
  int n = 0;
  const char* end = variable + std::strlen(variable);
  // from_chars accepts neither a leading space nor a plus sign and stops at the first character
  // that does not fit, so "2x" is caught only by at == end.
  const auto [at, error] = std::from_chars(variable, end, n);
  count.by_default = false;
  if (error == std::errc() && at == end && n >= 1 && n <= MAX_WORKERS) {
    count.workers = n;
    return count;
  }
  count.refusal = "SPRACHSIEB_WORKERS=\"" + std::string(variable) + "\" ist keine Zahl von 1 bis " +
                  std::to_string(MAX_WORKERS) + "; es werden " + std::to_string(count.workers) +
                  " Threads benutzt";
  return count;
}

int workers_for_text(const WorkerCount& count, uint64_t bytes) {
  return count.by_default && bytes < ONE_WORKER_BELOW ? 1 : count.workers;
}

}  // namespace analysis
