#include "intake/stream_copy.hpp"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <memory>

#include "text/posix_io.hpp"
#include "text/spare_thread.hpp"

namespace intake {

namespace {

// The copy reads less at a time than the analysis, which it runs beside: its buffer is held all
// through the analysis. The pipe may hold more, so that its writer runs ahead.
constexpr size_t COPY_READ_SIZE = 1 << 18;
constexpr int PIPE_SIZE = 1 << 20;
// The bytes the guess is taken from: enough for the letters of a text to show, few enough
// that the reading of the copy begins at once.
constexpr uint64_t GUESS_BYTES = 4 << 20;

// Waits until `fd` can be read or has ended; a source that cannot be polled counts as ready.
void wait_for_data(int fd) {
  pollfd p{fd, POLLIN, 0};
  while (::poll(&p, 1, -1) < 0 && errno == EINTR) {
  }
}

}  // namespace

StreamCopying::StreamCopying(int source) : source_(source) {
  // Without a thread to spare, the copy is made before anything reads it.
  thread_ = text::on_spare_thread([this] { copy(); });
}

StreamCopying::~StreamCopying() {
  if (thread_.joinable()) thread_.join();
  if (fd_ >= 0) ::close(fd_);
}

void StreamCopying::copy() {
  const std::unique_ptr<char[]> buffer(new char[COPY_READ_SIZE]);  // not filled: reads fill it
  // A larger pipe lets its writer run ahead. (Splicing the pipe's pages into the file saves no
  // time: the file system copies them all the same, and slower than a write.)
  struct stat info;
  if (::fstat(source_, &info) == 0 && S_ISFIFO(info.st_mode)) {
    ::fcntl(source_, F_SETPIPE_SZ, PIPE_SIZE);
  }
  StreamLook look;
  uint64_t size = 0;
  int error = 0;
  int fd = -1;
  for (;;) {
    // A FIFO opened without blocking reads as ended before its writer comes; poll waits for it.
    wait_for_data(source_);
    const ssize_t n = text::read_retrying(source_, buffer.get(), COPY_READ_SIZE);
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) continue;
    if (n < 0) {
      error = errno;
      break;
    }
    if (n == 0) break;
    // Only the first bytes make the file, so that a stream that gives nothing makes none.
    if (fd < 0) {
      if ((fd = text::create_unnamed_file()) < 0) {
        error = errno;
        break;
      }
      const std::lock_guard<std::mutex> lock(mutex_);
      fd_ = fd;
    }
    const std::string_view got(buffer.get(), static_cast<size_t>(n));
    if ((error = text::write_all(fd, got)) != 0) break;
    look.feed(got);
    size += got.size();
    publish(size, look, false, 0);
  }
  publish(size, look, true, error);
}

void StreamCopying::publish(uint64_t size, const StreamLook& look, bool ended, int error) {
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    copied_ = size;
    if (ended) {
      ended_ = true;
      error_ = error;
      if (size > 0) reading_ = StreamLook(look).reading();
    }
    if (!guess_ && (size >= GUESS_BYTES || ended)) {
      guess_ = ended ? reading_.value_or(TextReading::bytes) : look.guess();
    }
  }
  changed_.notify_all();
}

TextReading StreamCopying::guess() {
  std::unique_lock<std::mutex> lock(mutex_);
  changed_.wait(lock, [this] { return guess_.has_value(); });
  return *guess_;
}

ssize_t StreamCopying::read_at(uint64_t offset, char* buffer, size_t most) {
  int fd;
  uint64_t copied;
  {
    std::unique_lock<std::mutex> lock(mutex_);
    changed_.wait(lock, [&] { return ended_ || copied_ > offset; });
    if (error_ != 0 || copied_ <= offset) return 0;
    fd = fd_;
    copied = copied_;
  }
  const size_t want = static_cast<size_t>(std::min<uint64_t>(most, copied - offset));
  return text::pread_retrying(fd, buffer, want, static_cast<off_t>(offset));
}

bool StreamCopying::ended() const {
  const std::lock_guard<std::mutex> lock(mutex_);
  return ended_;
}

StreamCopy StreamCopying::result() {
  std::unique_lock<std::mutex> lock(mutex_);
  changed_.wait(lock, [this] { return ended_; });
  StreamCopy copy;
  copy.size = copied_;
  copy.error = error_;
  copy.reading = reading_;
  if (error_ == 0) copy.fd = fd_;
  return copy;
}

StreamCopy StreamCopying::take() {
  StreamCopy copy = result();
  if (copy.error != 0 || (copy.fd >= 0 && ::lseek(copy.fd, 0, SEEK_SET) != 0)) {
    if (copy.error == 0) copy.error = errno;
    copy.fd = -1;
    copy.size = 0;
    copy.reading.reset();
    return copy;
  }
  const std::lock_guard<std::mutex> lock(mutex_);
  fd_ = -1;  // the caller's now
  return copy;
}

StreamCopy copy_stream(int source) {
  return StreamCopying(source).take();
}

}  // namespace intake
