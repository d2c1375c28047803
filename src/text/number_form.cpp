#include "text/number_form.hpp"

#include <cstdio>

namespace text {

std::string number_form(int64_t value) {
  char buffer[32];
  int n = std::snprintf(buffer, sizeof buffer, "% lld", static_cast<long long>(value));
  return std::string(buffer, static_cast<size_t>(n));
}

std::string number_form(double value) {
  char buffer[64];
  int n = std::snprintf(buffer, sizeof buffer, "% .16g", value);
  return std::string(buffer, static_cast<size_t>(n));
}

}  // namespace text
