#include "text/text_file.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

#include "text/number_form.hpp"

namespace text {

namespace {

constexpr size_t FLUSH_SIZE = 1 << 16;

void flush(TextFile& file) {
  const char* p = file.buffer.data();
  size_t left = file.buffer.size();
  while (left > 0) {
    ssize_t n = ::write(file.fd, p, left);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;  // a short store is not reported
    p += n;
    left -= static_cast<size_t>(n);
  }
  file.buffer.clear();
}

}  // namespace

TextFile::TextFile(TextFile&& other) noexcept : fd(other.fd), buffer(std::move(other.buffer)) {
  other.fd = -1;
}

TextFile& TextFile::operator=(TextFile&& other) noexcept {
  if (this != &other) {
    close_file(*this);
    fd = other.fd;
    buffer = std::move(other.buffer);
    other.fd = -1;
  }
  return *this;
}

TextFile::~TextFile() {
  close_file(*this);
}

TextFile open_text_file(const std::string& path, FileMode mode) {
  TextFile file;
  const int flags = O_WRONLY | O_CREAT | O_CLOEXEC | (mode == FileMode::write ? O_TRUNC : O_APPEND);
  do {
    file.fd = ::open(path.c_str(), flags, 0666);
  } while (file.fd < 0 && errno == EINTR);
  return file;
}

bool is_open(const TextFile& file) {
  return file.fd >= 0;
}

void file_print(TextFile& file, std::string_view t, bool line_end) {
  if (file.fd < 0) return;
  file.buffer.append(t);
  if (line_end) file.buffer.append("\r\n", 2);
  if (file.buffer.size() >= FLUSH_SIZE) flush(file);
}

void print_number(TextFile& file, int64_t value) {
  file_print(file, number_form(value), false);
}

void close_file(TextFile& file) {
  if (file.fd < 0) return;
  flush(file);
  ::close(file.fd);
  file.fd = -1;
  file.buffer = std::string();
}

}  // namespace text
