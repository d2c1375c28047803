// One input file as the program reads it: opened without blocking (a named pipe never waits for
// a writer), read only when it is a regular file, and its data ends at its size taken when it
// was opened or at its first 0x1A byte, whichever comes first. A file that begins with a UTF-16
// byte order mark is read as the UTF-8 text it holds (utf16_decoding.hpp), and its data ends at
// the first 0x1A byte of that text. A file that cannot be opened, or is not a regular file, has
// no data. A read that fails, or a file that ends before its size at opening (it was cut while
// it was read), ends the data too, and read_error() says so.
//
// The text to analyse may also be a stream (open_text): its bytes are copied to their end into a
// temporary regular file (stream_copy.hpp), which is read by the same rules. The copy goes on
// beside the reading, which follows it; how the data is read is then a guess from its first
// bytes, until the copy has ended and copy_result() tells whether the look at all of them
// agrees (and whether the stream could be read whole at all).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "intake/stream_copy.hpp"
#include "intake/text_reading.hpp"
#include "intake/utf16_decoding.hpp"

namespace intake {

struct CopiedStream;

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
  // start of its file are copied to their end as they are read (see copy_result()).
  bool open_text(const std::string& path);
  bool is_open() const { return fd_ >= 0 || copied_ != nullptr; }
  int error() const { return error_; }
  // Reads the next bytes of the data into `buffer`, at most `most` (at least 8); returns how
  // many, 0 once the data has ended (a read that fails ends it too).
  size_t read(char* buffer, size_t most);
  // Why read() ended the data before its end (an errno value, or text::CUT_WHILE_READ), 0 while
  // nothing failed.
  int read_error() const { return read_error_; }
  // For a stream copied by open_text, how its data is read, as the look at its first bytes
  // found; nothing for any other file.
  std::optional<TextReading> looked_reading() const { return looked_reading_; }
  // A stream copied by open_text.
  bool is_copied() const { return copied_ != nullptr; }
  // Of a copied stream: its copy has ended (never waits).
  bool copy_ended() const;
  // Of a copied stream: waits for the end of the copy, and says how it ended and how all of its
  // data is read. A failed copy (error set; ENOSPC on a full disk) has no data: what was read
  // from it before is no text.
  StreamCopy copy_result() const;
  // Of a copied stream: the same copy read again from its start, with the reading the look at
  // all of it decided (waits for the end of the copy).
  InputFile read_again() const;
  // The size the file had when it was opened (0 when it is not open, and for a copied stream).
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
  // Reads the mark of a UTF-16 file, if it has one.
  void take_utf16_mark();

  int fd_ = -1;
  int error_ = 0;
  int read_error_ = 0;
  uint64_t unread_ = 0;  // bytes of the data not read yet
  uint64_t size_ = 0;
  std::optional<TextReading> looked_reading_;
  std::unique_ptr<Utf16Decoder> utf16_;   // while a UTF-16 file is read
  std::shared_ptr<CopiedStream> copied_;  // a stream copied as it is read, instead of fd_
  uint64_t copy_read_ = 0;                // of it, the bytes read so far
  bool copy_data_ended_ = false;          // its data has ended at a 0x1A byte
};

}  // namespace intake
