#include "text/number_form.hpp"

#include <charconv>
#include <cstdio>

namespace text {

std::string number_form(int64_t value) {
  char buffer[32];
  buffer[0] = ' ';
  // A negative value brings its own sign in place of the space.
  char* const digits = value < 0 ? buffer : buffer + 1;
  const char* const end = std::to_chars(digits, buffer + sizeof buffer, value).ptr;
  return std::string(buffer, static_cast<size_t>(end - buffer));
}

std::string number_form(double value) {
  char buffer[64];
  int n = std::snprintf(buffer, sizeof buffer, "% .16g", value);
  return std::string(buffer, static_cast<size_t>(n));
}

}  // namespace text
