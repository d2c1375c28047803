/*
 * Wraps the system calls so that EINTR and short transfers are dealt with in one place. The open
 * and read wrappers hand back the call's own result and leave errno set, while write_all() and
 * fill_random() loop until all bytes are done and return the error itself.
 */
#include "text/posix_io.hpp"

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/random.h>
#include <sys/uio.h>
#include <unistd.h>

#include <cerrno>

namespace text {

int write_all(int fd, std::string_view a, std::string_view b) {
  iovec parts[2] = {{const_cast<char*>(a.data()), a.size()},
                    {const_cast<char*>(b.data()), b.size()}};
  int first = 0;
  while (first < 2) {
    // Empty pieces are passed over before the call, so a result of 0 below means that no progress
    // was made.
    if (parts[first].iov_len == 0) {
      ++first;
      continue;
    }
    const ssize_t n = ::writev(fd, parts + first, 2 - first);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return errno;
    if (n == 0) return ENOSPC;
    auto left = static_cast<size_t>(n);
    // With pieces of 5 and 3 bytes and n = 6, the first is done, `left` becomes 1, and the second
    // goes on at its byte 1 with 2 bytes to write.
    while (first < 2 && left >= parts[first].iov_len) {
      left -= parts[first].iov_len;
      ++first;
    }
    if (first < 2) {
      parts[first].iov_base = static_cast<char*>(parts[first].iov_base) + left;
      parts[first].iov_len -= left;
    }
  }
  return 0;
}

int open_retrying(const char* path, int flags, mode_t mode) {
  int fd;
  do {
    fd = ::open(path, flags, mode);
  } while (fd < 0 && errno == EINTR);
  return fd;
}

ssize_t read_retrying(int fd, void* buffer, size_t size) {
  ssize_t n;
  do {
    n = ::read(fd, buffer, size);
  } while (n < 0 && errno == EINTR);
  return n;
}

ssize_t pread_retrying(int fd, void* buffer, size_t size, off_t offset) {
  ssize_t n;
  do {
    n = ::pread(fd, buffer, size, offset);
  } while (n < 0 && errno == EINTR);
  return n;
}

int fill_random(void* bytes, size_t size) {
  auto* at = static_cast<unsigned char*>(bytes);
  size_t got = 0;
  while (got < size) {
    const ssize_t n = ::getrandom(at + got, size - got, 0);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return errno;
    if (n == 0) return EIO;
    got += static_cast<size_t>(n);
  }
  return 0;
}

int create_unnamed_file() {
  const int fd = open_retrying(".", O_TMPFILE | O_RDWR | O_EXCL | O_CLOEXEC, 0600);
  if (fd >= 0) return fd;
  sigset_t all;
  sigset_t before;
  sigfillset(&all);
  pthread_sigmask(SIG_BLOCK, &all, &before);
  char name[] = "sprachsieb.kopie-XXXXXX";
  const int made = ::mkostemp(name, O_CLOEXEC);
  // Kept aside because unlink() may overwrite errno, which the caller reads when -1 is returned.
  const int error = errno;
  if (made >= 0) ::unlink(name);
  pthread_sigmask(SIG_SETMASK, &before, nullptr);
  errno = error;
  return made;
}

}  // namespace text
