/*
 * Turns the steady clock's reading into seconds with their fraction.
 */
#include "driver/run_clock.hpp"

#include <chrono>

namespace driver {

double clock_seconds() {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace driver
