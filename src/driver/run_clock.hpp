#pragma once

namespace driver {

// Seconds on a monotonic clock; only differences of two readings mean anything.
double clock_seconds();

}  // namespace driver
