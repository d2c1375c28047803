/*
 * Hands text to standard output and standard error through write_all(), with no buffer of its own.
 * The dot and number printers build their text first and pass it to console_print().
 */
#include "text/console.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "text/number_form.hpp"
#include "text/posix_io.hpp"

namespace text {

void guard_standard_descriptors() {
  for (int fd = 0; fd <= 2; ++fd) {
    if (::fcntl(fd, F_GETFD) < 0 && errno == EBADF) {
      // open() takes the lowest free number, so going up from 0 it normally lands on `fd` itself.
      const int opened = open_retrying("/dev/null", fd == STDIN_FILENO ? O_WRONLY : O_RDWR);
      if (opened >= 0 && opened != fd) {
        ::dup2(opened, fd);
        ::close(opened);
      }
    }
  }
}

// A console that cannot be written (closed descriptor, gone reader, full device) ends the
// attempt; the run goes on.
void console_print(std::string_view t, bool line_end) {
  write_all(STDOUT_FILENO, t, line_end ? std::string_view("\n", 1) : std::string_view());
}

void print_error_line(std::string_view line) {
  write_all(STDERR_FILENO, line, std::string_view("\n", 1));
}

void progress_dot(int64_t before, int64_t now) {
  if (now <= before) return;
  // Going from 99 to 250 gives 2 - 0 = 2 dots, for 100 and 200.
  const int64_t dots = now / 100 - before / 100;
  if (dots > 0) console_print(std::string(static_cast<size_t>(dots), '.'), false);
}

void print_number(int64_t value) {
  console_print(number_form(value), false);
}

void print_number(double value) {
  console_print(number_form(value), false);
}

}  // namespace text
