// One input file as the program reads it: opened without blocking (a named pipe never waits for
// a writer), read only when it is a regular file, and its data ends at its size taken when it
// was opened or at its first 0x1A byte, whichever comes first. A file that begins with a UTF-16
// byte order mark is read as the UTF-8 text it holds (utf16_decoding.hpp), and its data ends at
// the first 0x1A byte of that text. A file that cannot be opened, or is not a regular file, has
// no data. A read that fails, or a file that ends before its size at opening (it was cut while
// it was read), ends the data too, and read_error() says so.
//
// The text to analyse may also be a stream (open_text): its bytes are first copied to their end
// into a temporary regular file (stream_copy.hpp), which is then read by the same rules.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "intake/text_reading.hpp"
#include "intake/utf16_decoding.hpp"

namespace intake {

class InputFile {
 public:
  InputFile() = default;
  InputFile(const InputFile&) = delete;
  InputFile& operator=(const InputFile&) = delete;
  InputFile(InputFile&& other) noexcept;
  InputFile& operator=(InputFile&& other) noexcept;
  ~InputFile();

  // Returns false when the file cannot be opened or is not a regular file; error() then says
  // why (an errno value; EISDIR for a directory, text::NOT_A_REGULAR_FILE for anything else that
  // is no file).
  bool open(const std::string& path);
  // As open(), for the text to analyse: "-" is standard input; a stream (anything that can be
  // read and is neither a regular file nor a directory), a regular file whose size at opening is
  // 0 (a file of the system such as /proc/version) and standard input that does not stand at the
  // start of its file are read to their end first. A copy that fails gives its errno value
  // (ENOSPC on a full disk).
  bool open_text(const std::string& path);
  bool is_open() const { return fd_ >= 0; }
  int error() const { return error_; }
  // Reads the next bytes of the data into `buffer`, at most `most` (at least 8); returns how
  // many, 0 once the data has ended (a read that fails ends it too).
  size_t read(char* buffer, size_t most);
  // Why read() ended the data before its end (an errno value, or text::CUT_WHILE_READ), 0 while
  // nothing failed.
  int read_error() const { return read_error_; }
  // For a stream copied by open_text, how its data is read, as the look at it found while it
  // was copied; nothing for any other file.
  std::optional<TextReading> looked_reading() const { return looked_reading_; }
  // The size the file had when it was opened (0 when it is not open).
  uint64_t size() const { return size_; }
  // Reads up to `most` bytes from `offset` on, as they are in the file (a 0x1A byte among them
  // is left for the caller, and UTF-16 is not decoded), without moving where read() goes on;
  // returns how many, 0 at the end of the file or when it cannot be read. May be called from
  // several threads at once.
  size_t read_at(uint64_t offset, char* buffer, size_t most) const;
  void close();

 private:
  // The next bytes of the file as they are in it; 0 once they have ended.
  size_t read_bytes(char* buffer, size_t most);
  size_t read_utf16(char* buffer, size_t most);
  // Takes `fd`, opened by `path`'s open, when it is a file that can be read.
  bool adopt(int fd, bool streams);

  int fd_ = -1;
  int error_ = 0;
  int read_error_ = 0;
  uint64_t unread_ = 0;  // bytes of the data not read yet
  uint64_t size_ = 0;
  std::optional<TextReading> looked_reading_;
  std::unique_ptr<Utf16Decoder> utf16_;  // while a UTF-16 file is read
};

}  // namespace intake
