#include "intake/stream_copy.hpp"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <memory>

namespace intake {

namespace {

constexpr size_t COPY_BLOCK = 1 << 20;

// Without O_TMPFILE the file has a name from its creation to its unlinking: no signal that can
// be caught may end the run in between, and a name of this form can be told from any other.
int create_and_unlink() {
  sigset_t all;
  sigset_t before;
  sigfillset(&all);
  pthread_sigmask(SIG_BLOCK, &all, &before);
  char name[] = "sprachsieb.kopie-XXXXXX";
  const int fd = ::mkostemp(name, O_CLOEXEC);
  const int error = errno;
  if (fd >= 0) ::unlink(name);
  pthread_sigmask(SIG_SETMASK, &before, nullptr);
  errno = error;
  return fd;
}

int create_unnamed_file() {
  const int fd = ::open(".", O_TMPFILE | O_RDWR | O_EXCL | O_CLOEXEC, 0600);
  if (fd >= 0) return fd;
  return create_and_unlink();
}

// Waits until `fd` can be read or has ended; a source that cannot be polled counts as ready.
void wait_for_data(int fd) {
  pollfd p{fd, POLLIN, 0};
  while (::poll(&p, 1, -1) < 0 && errno == EINTR) {
  }
}

bool write_all(int fd, const char* data, size_t size) {
  while (size > 0) {
    const ssize_t n = ::write(fd, data, size);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    data += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

StreamCopy failed(int fd, int error) {
  if (fd >= 0) ::close(fd);
  StreamCopy copy;
  copy.error = error;
  return copy;
}

}  // namespace

StreamCopy copy_stream(int source) {
  const std::unique_ptr<char[]> block(new char[COPY_BLOCK]);  // not filled: reads fill it
  StreamCopy copy;
  // From a pipe the pages go to the file without passing through this process, and a larger
  // pipe lets its writer run ahead by a block: a third less time for a large stream.
  struct stat info;
  bool splicing = ::fstat(source, &info) == 0 && S_ISFIFO(info.st_mode);
  if (splicing) ::fcntl(source, F_SETPIPE_SZ, static_cast<int>(COPY_BLOCK));
  for (;;) {
    // A FIFO opened without blocking reads as ended before its writer comes; poll waits for it.
    wait_for_data(source);
    // The first bytes are read, so that a stream that gives nothing makes no file.
    const bool splice_now = splicing && copy.fd >= 0;
    const ssize_t n = splice_now
                          ? ::splice(source, nullptr, copy.fd, nullptr, COPY_BLOCK, SPLICE_F_MOVE)
                          : ::read(source, block.get(), COPY_BLOCK);
    if (n < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK)) continue;
    if (n < 0 && splice_now && errno == EINVAL) {
      splicing = false;  // a file system that cannot take spliced pages
      continue;
    }
    if (n < 0) return failed(copy.fd, errno);
    if (n == 0) break;
    if (!splice_now) {
      if (copy.fd < 0 && (copy.fd = create_unnamed_file()) < 0) return failed(-1, errno);
      if (!write_all(copy.fd, block.get(), static_cast<size_t>(n))) return failed(copy.fd, errno);
    }
    copy.size += static_cast<uint64_t>(n);
  }
  if (copy.fd >= 0 && ::lseek(copy.fd, 0, SEEK_SET) != 0) return failed(copy.fd, errno);
  return copy;
}

}  // namespace intake
