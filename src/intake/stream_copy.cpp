#include "intake/stream_copy.hpp"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>

#include "text/posix_io.hpp"

namespace intake {

namespace {

constexpr size_t COPY_READ_SIZE = 1 << 20;
constexpr size_t LOOK_PIECE = 1 << 20;

// Waits until `fd` can be read or has ended; a source that cannot be polled counts as ready.
void wait_for_data(int fd) {
  pollfd p{fd, POLLIN, 0};
  while (::poll(&p, 1, -1) < 0 && errno == EINTR) {
  }
}

// The look at the copied bytes goes on beside the copy, on a thread of its own that reads back
// what has been written, while it is still in memory, a piece at a time; so the look costs the
// copy next to no time, and the copy waits for the stream's writer rather than for the look.
class LookBeside {
 public:
  explicit LookBeside(int fd) : fd_(fd) {
    try {
      thread_ = std::thread([this] { look(); });
    } catch (const std::system_error&) {
      failed_ = true;  // the copy is looked at when it is read
    }
  }
  LookBeside(const LookBeside&) = delete;
  LookBeside& operator=(const LookBeside&) = delete;
  // A copy that fails is not looked at to its end.
  ~LookBeside() {
    abandoned_ = true;
    stop();
  }

  // The copy has reached `size` bytes.
  void copied(uint64_t size) {
    {
      const std::lock_guard<std::mutex> lock(mutex_);
      copied_ = size;
    }
    changed_.notify_one();
  }

  // All of the data has been copied: the reading, once the look has reached its end.
  std::optional<TextReading> reading() {
    stop();
    if (failed_) return std::nullopt;
    return look_.reading();
  }

 private:
  void stop() {
    {
      const std::lock_guard<std::mutex> lock(mutex_);
      ended_ = true;
    }
    changed_.notify_one();
    if (thread_.joinable()) thread_.join();
  }

  void look() {
    const std::unique_ptr<char[]> piece(new char[LOOK_PIECE]);  // not filled: reads fill it
    for (uint64_t at = 0;;) {
      uint64_t until;
      bool ended;
      {
        std::unique_lock<std::mutex> lock(mutex_);
        changed_.wait(lock, [&] { return ended_ || copied_ - at >= LOOK_PIECE; });
        until = copied_;
        ended = ended_;
      }
      while (at < until && !look_.done() && !abandoned_) {
        const size_t want = static_cast<size_t>(std::min<uint64_t>(LOOK_PIECE, until - at));
        const ssize_t n = text::pread_retrying(fd_, piece.get(), want, static_cast<off_t>(at));
        if (n <= 0) {
          failed_ = true;
          return;
        }
        look_.feed(std::string_view(piece.get(), static_cast<size_t>(n)));
        at += static_cast<uint64_t>(n);
      }
      if (ended || look_.done() || abandoned_) return;
    }
  }

  const int fd_;
  std::thread thread_;
  std::mutex mutex_;
  std::condition_variable changed_;
  uint64_t copied_ = 0;
  bool ended_ = false;
  std::atomic<bool> abandoned_ = false;
  // Owned by the thread until it has ended.
  StreamLook look_;
  bool failed_ = false;
};

StreamCopy failed(int fd, int error) {
  if (fd >= 0) ::close(fd);
  StreamCopy copy;
  copy.error = error;
  return copy;
}

}  // namespace

StreamCopy copy_stream(int source) {
  const std::unique_ptr<char[]> buffer(new char[COPY_READ_SIZE]);  // not filled: reads fill it
  StreamCopy copy;
  // A larger pipe lets its writer run ahead by a read. (Splicing the pipe's pages into the
  // file saves no time: the file system copies them all the same, and slower than a write.)
  struct stat info;
  if (::fstat(source, &info) == 0 && S_ISFIFO(info.st_mode)) {
    ::fcntl(source, F_SETPIPE_SZ, static_cast<int>(COPY_READ_SIZE));
  }
  std::unique_ptr<LookBeside> look;
  // The look ends before the file it reads is closed.
  const auto fail = [&](int error) {
    look.reset();
    return failed(copy.fd, error);
  };
  for (;;) {
    // A FIFO opened without blocking reads as ended before its writer comes; poll waits for it.
    wait_for_data(source);
    const ssize_t n = text::read_retrying(source, buffer.get(), COPY_READ_SIZE);
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) continue;
    if (n < 0) return fail(errno);
    if (n == 0) break;
    // Only the first bytes make the file, so that a stream that gives nothing makes none.
    if (copy.fd < 0) {
      if ((copy.fd = text::create_unnamed_file()) < 0) return failed(-1, errno);
      look = std::make_unique<LookBeside>(copy.fd);
    }
    const int written =
        text::write_all(copy.fd, std::string_view(buffer.get(), static_cast<size_t>(n)));
    if (written != 0) return fail(written);
    copy.size += static_cast<uint64_t>(n);
    look->copied(copy.size);
  }
  if (look != nullptr) copy.reading = look->reading();
  if (copy.fd >= 0 && ::lseek(copy.fd, 0, SEEK_SET) != 0) return fail(errno);
  return copy;
}

}  // namespace intake
