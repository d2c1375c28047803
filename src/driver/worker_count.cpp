/*
 * Reads the environment and the hardware in one overload and decides in the other from those two
 * values alone.
 */
#include "driver/worker_count.hpp"

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <thread>

namespace driver {

int worker_count() {
  return worker_count(std::getenv("SPRACHSIEB_WORKERS"), std::thread::hardware_concurrency());
}

int worker_count(const char* variable, unsigned cores) {
  if (variable != nullptr) {
    int n = 0;
    const char* end = variable + std::strlen(variable);
    // The number must fill the whole value: "2x" stops before the end, and " 2" or a number too
    // large for int gives an error, so the cores decide.
    const auto [at, error] = std::from_chars(variable, end, n);
    if (error == std::errc() && at == end && n >= 1) return std::min(n, MAX_WORKERS);
  }
  // hardware_concurrency may return 0 when it does not know; the clamp makes that 1.
  return std::clamp(static_cast<int>(std::min(cores, 1024u)), 1, MAX_DEFAULT_WORKERS);
}

}  // namespace driver
