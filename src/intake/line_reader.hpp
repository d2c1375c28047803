// Reads a text file as lines. LF ends a line, together with up to two CRs right before it; a CR
// that is the very last byte of the data is dropped; a 0x1A byte ends the data, and so does the
// file's size taken when it was opened; a 0x00 byte ends the text of its line. A file that
// cannot be opened, or is not a regular file, reads as a file without lines.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "simd/padded_buffer.hpp"

namespace intake {

class LineReader {
 public:
  LineReader() = default;
  LineReader(const LineReader&) = delete;
  LineReader& operator=(const LineReader&) = delete;
  ~LineReader();

  void open(const std::string& path);
  bool at_end();
  // The next line; valid until the next call. Ask at_end() first.
  std::string_view read_line();
  // The next lines that stand whole in the buffer within `most` bytes, as they are in the data:
  // from the first byte of the first to the LF of the last. Empty when there is no such line:
  // read_line reads the next one. Valid until the next call; the caller may change them, and
  // may read the simd::PADDING bytes after them.
  std::span<char> read_whole_lines(size_t most);
  void close();

 private:
  bool fill();

  int fd_ = -1;
  uint64_t unread_ = 0;        // bytes of the data not yet taken into the buffer
  simd::PaddedBuffer buffer_;  // a read block, and the padding after it
  size_t begin_ = 0;
  size_t end_ = 0;
  size_t first_nul_ = 0;  // of the buffer, or end_, once searched
  std::string pending_;   // a line that reaches over the end of the buffer
};

}  // namespace intake
