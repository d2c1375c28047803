/*
 * Builds the search path for the download program and puts it into this process's environment,
 * from which a command processor started later inherits it. The program's own directory comes from
 * the link /proc/self/exe, not from how it was called.
 */
#include "update/download_search.hpp"

#include <unistd.h>

#include <cstdlib>
#include <string_view>

namespace update {

std::string download_search_path(const std::string& own_directory, const char* path) {
  std::string value = own_directory;
  value.append(":").append(own_directory).append("/../libexec/sprachsieb");
  const std::string_view entries =
      path != nullptr && *path != '\0' ? path : "/usr/local/bin:/usr/bin:/bin";
  size_t from = 0;
  // `<=` also visits the empty entry after a final colon; `from` then passes the size and ends the
  // loop.
  while (from <= entries.size()) {
    size_t to = entries.find(':', from);
    if (to == std::string_view::npos) to = entries.size();
    const std::string_view entry = entries.substr(from, to - from);
    if (!entry.empty() && entry[0] == '/') {
      value += ':';
      value += entry;
    }
    from = to + 1;
  }
  return value;
}

void set_download_search_path() {
  std::string self(4096, '\0');
  const ssize_t n = ::readlink("/proc/self/exe", self.data(), self.size());
  // A result that fills the buffer may have been cut off, so PATH stays as it is.
  if (n <= 0 || static_cast<size_t>(n) >= self.size()) return;
  self.resize(static_cast<size_t>(n));
  const size_t slash = self.rfind('/');
  if (slash == std::string::npos) return;
  const std::string value =
      download_search_path(slash == 0 ? "/" : self.substr(0, slash), std::getenv("PATH"));
  ::setenv("PATH", value.c_str(), 1);
}

}  // namespace update
