#include "text/posix_io.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <string>

namespace text {
namespace {

std::string read_all(int fd) {
  std::string got;
  char chunk[4096];
  ssize_t n;
  while ((n = ::read(fd, chunk, sizeof chunk)) > 0) got.append(chunk, static_cast<size_t>(n));
  return got;
}

// Both pieces arrive whole and in their order, also when they are larger than a pipe takes at
// once; a reader that is gone is told.
TEST(PosixIo, WriteAllWritesBothPiecesWhole) {
  const std::string a(200000, 'a');
  const std::string b = "b\n";
  int fds[2];
  ASSERT_EQ(::pipe(fds), 0);
  std::string got;
  {
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      ::close(fds[0]);
      ::_exit(write_all(fds[1], a, b));
    }
    ::close(fds[1]);
    got = read_all(fds[0]);
    ::close(fds[0]);
  }
  EXPECT_EQ(got, a + b);

  ASSERT_EQ(::pipe(fds), 0);
  ::close(fds[0]);
  void (*old)(int) = std::signal(SIGPIPE, SIG_IGN);
  EXPECT_EQ(write_all(fds[1], "x"), EPIPE);
  std::signal(SIGPIPE, old);
  ::close(fds[1]);
  EXPECT_EQ(write_all(fds[1], "x"), EBADF);
  EXPECT_EQ(write_all(fds[1], "", ""), 0);  // nothing to write touches nothing
}

TEST(PosixIo, OpenAndRandomBytes) {
  EXPECT_EQ(open_retrying("/nonexistent-dir-of-no-one/x", O_RDONLY), -1);
  EXPECT_EQ(errno, ENOENT);
  unsigned char bytes[64] = {};
  ASSERT_EQ(fill_random(bytes, sizeof bytes), 0);
  int zeros = 0;
  for (unsigned char c : bytes) zeros += c == 0;
  EXPECT_LT(zeros, 16);  // 64 random bytes with 16 zeros among them: odds far below 1e-20
}

}  // namespace
}  // namespace text
