#include "intake/line_reader.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace intake {

namespace {

constexpr size_t READ_BLOCK_SIZE = 1 << 20;
constexpr size_t UNSEARCHED = SIZE_MAX;
constexpr char END_OF_DATA = 0x1A;

// `may_hold_nul` is false for a line known to hold no 0x00 byte.
std::string_view finish_line(std::string_view line, bool ended_by_lf, bool may_hold_nul = true) {
  if (ended_by_lf) {
    for (int i = 0; i < 2 && !line.empty() && line.back() == '\r'; ++i) line.remove_suffix(1);
  } else if (!line.empty() && line.back() == '\r') {
    line.remove_suffix(1);
  }
  if (!may_hold_nul) return line;
  const void* nul = std::memchr(line.data(), '\0', line.size());
  if (nul != nullptr) line = line.substr(0, static_cast<const char*>(nul) - line.data());
  return line;
}

}  // namespace

LineReader::~LineReader() {
  close();
}

void LineReader::open(const std::string& path) {
  close();
  if (path.empty()) return;
  int fd;
  do {
    // Non-blocking, so that a named pipe never waits for a writer.
    fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return;
  struct stat info;
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    ::close(fd);
    return;
  }
  fd_ = fd;
  unread_ = static_cast<uint64_t>(info.st_size);
  buffer_.resize(READ_BLOCK_SIZE);
}

void LineReader::close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  unread_ = 0;
  begin_ = end_ = 0;
  pending_.clear();
}

bool LineReader::fill() {
  begin_ = end_ = 0;
  while (unread_ > 0 && end_ == 0) {
    const size_t want = unread_ < READ_BLOCK_SIZE ? static_cast<size_t>(unread_) : READ_BLOCK_SIZE;
    ssize_t n = ::read(fd_, buffer_.data(), want);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      unread_ = 0;  // the file shrank or cannot be read: the data ends here
      break;
    }
    end_ = static_cast<size_t>(n);
    unread_ -= end_;
    const void* stop = std::memchr(buffer_.data(), END_OF_DATA, end_);
    if (stop != nullptr) {
      end_ = static_cast<size_t>(static_cast<const char*>(stop) - buffer_.data());
      unread_ = 0;
    }
    first_nul_ = UNSEARCHED;
  }
  return end_ > 0;
}

bool LineReader::at_end() {
  if (fd_ < 0) return true;
  if (begin_ < end_) return false;
  return !fill();
}

std::span<char> LineReader::read_whole_lines(size_t most) {
  if (begin_ >= end_) return {};
  const std::string_view rest(buffer_.data() + begin_, std::min(end_ - begin_, most));
  const size_t last_lf = rest.rfind('\n');
  if (last_lf == std::string_view::npos) return {};
  const std::span<char> lines(buffer_.data() + begin_, last_lf + 1);
  begin_ += lines.size();
  return lines;
}

std::string_view LineReader::read_line() {
  pending_.clear();
  bool carried = false;
  for (;;) {
    if (begin_ >= end_ && !fill()) return finish_line(pending_, false);
    const char* start = buffer_.data() + begin_;
    const size_t available = end_ - begin_;
    const void* lf = std::memchr(start, '\n', available);
    if (lf != nullptr) {
      const size_t n = static_cast<size_t>(static_cast<const char*>(lf) - start);
      begin_ += n + 1;
      if (!carried) {
        // The block is searched for 0x00 once, when a line of it is first read on its own, so
        // that its other lines need no search of their own.
        if (first_nul_ == UNSEARCHED) {
          const void* nul = std::memchr(buffer_.data(), '\0', end_);
          first_nul_ = nul == nullptr
                           ? end_
                           : static_cast<size_t>(static_cast<const char*>(nul) - buffer_.data());
        }
        return finish_line(std::string_view(start, n), true, begin_ - 1 > first_nul_);
      }
      pending_.append(start, n);
      return finish_line(pending_, true);
    }
    pending_.append(start, available);
    carried = true;
    begin_ = end_;
  }
}

}  // namespace intake
