/*
 * Opens a file without waiting, makes sure it is a regular one, and then collects its first item
 * byte by byte until something ends it.
 */
#include "update/first_item.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "text/file_failure.hpp"
#include "text/posix_io.hpp"

namespace update {

namespace {

constexpr size_t MAX_ITEM = 1024;

// A read-only stream of the file, or nothing with `error` set.
std::FILE* open_regular(const std::string& path, int& error) {
  // O_NONBLOCK lets the open of a FIFO return at once, so that fstat can then refuse it by its
  // type.
  const int fd = text::open_retrying(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) {
    error = errno;
    return nullptr;
  }
  struct stat info;
  if (::fstat(fd, &info) != 0) {
    error = errno;
  } else if (!S_ISREG(info.st_mode)) {
    error = S_ISDIR(info.st_mode) ? EISDIR : text::NOT_A_REGULAR_FILE;
  }
  // Relies on the caller having set `error` to 0.
  std::FILE* file = error == 0 ? ::fdopen(fd, "rb") : nullptr;
  if (file == nullptr) {
    if (error == 0) error = errno;
    ::close(fd);
  }
  return file;
}

}  // namespace

std::string read_first_item(const std::string& path, int& error) {
  error = 0;
  std::string item;
  std::FILE* file = open_regular(path, error);
  if (file == nullptr) return item;
  int c = std::getc(file);
  while (c == ' ' || c == '\t' || c == '\r' || c == '\n') c = std::getc(file);
  bool quoting = false;
  for (; c != EOF && c != '\0' && item.size() < MAX_ITEM; c = std::getc(file)) {
    if (c == ' ' || c == '\t') {
      // Blanks inside and after the text are kept: "1.2 ,x" gives "1.2 " with its blank.
      if (!item.empty()) item += static_cast<char>(c);
    } else if (c == ',') {
      if (!quoting) break;
      item += ',';
    } else if (c == '\n' || c == '\r') {
      break;
    } else if (c == '"') {
      // The first quote only opens and is not kept, the second ends the item: "1,2" in quotes
      // gives 1,2 with its comma.
      if (quoting) break;
      quoting = true;
    } else {
      item += static_cast<char>(c);
    }
  }
  std::fclose(file);
  return item;
}

}  // namespace update
