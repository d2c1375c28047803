#include "text/console.hpp"

#include <fcntl.h>
#include <sys/uio.h>
#include <unistd.h>

#include <cerrno>

#include "text/number_form.hpp"

namespace text {

namespace {

// Writes both pieces with as few calls as possible; a failed write (closed descriptor, gone
// reader, full device) ends the attempt, the run goes on.
void write_all(std::string_view a, std::string_view b) {
  iovec parts[2] = {{const_cast<char*>(a.data()), a.size()},
                    {const_cast<char*>(b.data()), b.size()}};
  int first = 0;
  while (first < 2) {
    if (parts[first].iov_len == 0) {
      ++first;
      continue;
    }
    ssize_t n = ::writev(STDOUT_FILENO, parts + first, 2 - first);
    if (n < 0) {
      if (errno == EINTR) continue;
      return;
    }
    auto left = static_cast<size_t>(n);
    while (first < 2 && left >= parts[first].iov_len) {
      left -= parts[first].iov_len;
      ++first;
    }
    if (first < 2) {
      parts[first].iov_base = static_cast<char*>(parts[first].iov_base) + left;
      parts[first].iov_len -= left;
    }
  }
}

}  // namespace

void guard_standard_descriptors() {
  for (int fd = 0; fd <= 2; ++fd) {
    if (::fcntl(fd, F_GETFD) < 0 && errno == EBADF) {
      const int opened = ::open("/dev/null", fd == STDIN_FILENO ? O_WRONLY : O_RDWR);
      if (opened >= 0 && opened != fd) {
        ::dup2(opened, fd);
        ::close(opened);
      }
    }
  }
}

void console_print(std::string_view t, bool line_end) {
  write_all(t, line_end ? std::string_view("\n", 1) : std::string_view());
}

void progress_dot(int64_t count) {
  if (count > 0 && count % 100 == 0) console_print(".", false);
}

void print_number(int64_t value) {
  console_print(number_form(value), false);
}

void print_number(double value) {
  console_print(number_form(value), false);
}

}  // namespace text
