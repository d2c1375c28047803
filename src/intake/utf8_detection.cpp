#include "intake/utf8_detection.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

namespace intake {

bool feed_utf8(Utf8Check& c, std::string_view data) {
  if (c.broken) return false;
  const char* p = data.data();
  const char* end = p + data.size();
  while (p < end) {
    // Plain ASCII goes eight bytes at a time.
    if (c.pending == 0 && end - p >= 8) {
      uint64_t word;
      std::memcpy(&word, p, 8);
      if ((word & 0x8080808080808080ull) == 0) {
        p += 8;
        continue;
      }
    }
    const auto b = static_cast<unsigned char>(*p++);
    if (c.pending > 0) {
      if ((b & 0xC0) != 0x80) return !(c.broken = true);
      c.code = (c.code << 6) | (b & 0x3F);
      if (--c.pending == 0 &&
          (c.code < c.minimum || c.code > 0x10FFFF || (c.code >= 0xD800 && c.code <= 0xDFFF))) {
        return !(c.broken = true);
      }
      continue;
    }
    if (b < 0x80) continue;
    c.high_byte = true;
    if (b >= 0xC2 && b <= 0xDF) {
      c.pending = 1, c.code = b & 0x1F, c.minimum = 0x80;
    } else if (b >= 0xE0 && b <= 0xEF) {
      c.pending = 2, c.code = b & 0x0F, c.minimum = 0x800;
    } else if (b >= 0xF0 && b <= 0xF4) {
      c.pending = 3, c.code = b & 0x07, c.minimum = 0x10000;
    } else {
      return !(c.broken = true);
    }
  }
  return true;
}

bool is_utf8(const Utf8Check& c) {
  return !c.broken && c.pending == 0 && c.high_byte;
}

bool is_utf8_text(std::string_view data) {
  Utf8Check check;
  feed_utf8(check, data);
  return is_utf8(check);
}

bool is_utf8_file(const std::string& path) {
  if (path.empty()) return false;
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return false;
  struct stat info;
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    ::close(fd);
    return false;
  }
  uint64_t unread = static_cast<uint64_t>(info.st_size);
  std::vector<char> block(1 << 20);
  Utf8Check check;
  while (unread > 0) {
    const size_t want = unread < block.size() ? static_cast<size_t>(unread) : block.size();
    const ssize_t n = ::read(fd, block.data(), want);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    unread -= static_cast<uint64_t>(n);
    std::string_view data(block.data(), static_cast<size_t>(n));
    // The data ends at a 0x1A byte, as it does for the line reader.
    const size_t stop = data.find('\x1a');
    if (stop != std::string_view::npos) {
      data = data.substr(0, stop);
      unread = 0;
    }
    if (!feed_utf8(check, data)) break;
  }
  ::close(fd);
  return is_utf8(check);
}

}  // namespace intake
