#include "driver/failures.hpp"

#include <unistd.h>

#include <cerrno>

namespace driver {

void print_error_line(std::string_view line) {
  std::string bytes = std::string(line) + "\n";
  const char* p = bytes.data();
  size_t left = bytes.size();
  while (left > 0) {
    const ssize_t n = ::write(STDERR_FILENO, p, left);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    p += n;
    left -= static_cast<size_t>(n);
  }
}

void Failures::report(std::string_view message) {
  failed_ = true;
  print_error_line("sprachsieb: " + std::string(message));
}

void Failures::report(const std::optional<text::FileFailure>& failure) {
  if (!failure) return;
  failed_ = true;
  if (!files_told_.insert(failure->path).second) return;
  print_error_line("sprachsieb: " + text::failure_text(*failure));
}

}  // namespace driver
