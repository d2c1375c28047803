// Text output files: lines end with CR LF. A file that cannot be opened is absorbed: writes to
// it and its close do nothing, and nothing is reported.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace text {

enum class FileMode { write, append };

// A file is closed, what is buffered written out, at the latest when its TextFile goes.
struct TextFile {
  TextFile() = default;
  TextFile(TextFile&& other) noexcept;
  TextFile& operator=(TextFile&& other) noexcept;
  TextFile(const TextFile&) = delete;
  TextFile& operator=(const TextFile&) = delete;
  ~TextFile();

  int fd = -1;
  std::string buffer;
};

TextFile open_text_file(const std::string& path, FileMode mode);
bool is_open(const TextFile& file);
void file_print(TextFile& file, std::string_view t, bool line_end);
void print_number(TextFile& file, int64_t value);
// Writes out what is buffered and closes the file.
void close_file(TextFile& file);

}  // namespace text
