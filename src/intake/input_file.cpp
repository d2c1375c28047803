/*
 * Gives the bytes of an input from one of two sources: a descriptor read directly, or a stream's
 * copy that several InputFile objects can share. Both ways of opening end in adopt(), which picks
 * the source and then looks for a UTF-16 mark. From there read() takes bytes through read_bytes(),
 * by way of the decoder when there was a mark, and cuts them at the end-of-data byte. read_at()
 * goes around all of this and leaves the position alone.
 */
#include "intake/input_file.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "intake/stream_copy.hpp"
#include "text/file_failure.hpp"
#include "text/posix_io.hpp"

namespace intake {

// The stream and its copy: the stream is closed once the copy has read it to its end.
struct CopiedStream {
  explicit CopiedStream(int fd) : source(fd), copying(fd) {}
  CopiedStream(const CopiedStream&) = delete;
  CopiedStream& operator=(const CopiedStream&) = delete;
  // Waits for the copy to end before closing its source; otherwise the copying could still be
  // reading a descriptor number that has been closed and given to another file.
  ~CopiedStream() {
    copying.result();
    ::close(source);
  }

  const int source;
  StreamCopying copying;
};

namespace {

constexpr char END_OF_DATA = 0x1A;

// O_NONBLOCK stays set after the open, so a named pipe is handed to the copying in that mode.
int open_without_blocking(const std::string& path) {
  return text::open_retrying(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
}

}  // namespace

InputFile::~InputFile() {
  close();
}

InputFile::InputFile(InputFile&& other) noexcept
    : fd_(other.fd_),
      error_(other.error_),
      read_error_(other.read_error_),
      unread_(other.unread_),
      size_(other.size_),
      looked_reading_(other.looked_reading_),
      utf16_(std::move(other.utf16_)),
      copied_(std::move(other.copied_)),
      copy_read_(other.copy_read_),
      copy_data_ended_(other.copy_data_ended_) {
  // The descriptor is a plain number that the move leaves behind; without this reset both objects
  // would close it.
  other.fd_ = -1;
  other.unread_ = other.size_ = 0;
  other.looked_reading_.reset();
}

InputFile& InputFile::operator=(InputFile&& other) noexcept {
  if (this != &other) {
    close();
    fd_ = other.fd_;
    error_ = other.error_;
    read_error_ = other.read_error_;
    unread_ = other.unread_;
    size_ = other.size_;
    looked_reading_ = other.looked_reading_;
    utf16_ = std::move(other.utf16_);
    copied_ = std::move(other.copied_);
    copy_read_ = other.copy_read_;
    copy_data_ended_ = other.copy_data_ended_;
    other.fd_ = -1;
    other.unread_ = other.size_ = 0;
    other.looked_reading_.reset();
  }
  return *this;
}

bool InputFile::open(const std::string& path) {
  close();
  error_ = 0;
  read_error_ = 0;
  if (path.empty()) {
    error_ = ENOENT;
    return false;
  }
  return adopt(open_without_blocking(path), false);
}

bool InputFile::open_text(const std::string& path) {
  close();
  error_ = 0;
  if (path.empty()) {
    error_ = ENOENT;
    return false;
  }
  // Standard input stays open for the rest of the program: the file reads a descriptor of its
  // own.
  return adopt(
      path == "-" ? ::fcntl(STDIN_FILENO, F_DUPFD_CLOEXEC, 0) : open_without_blocking(path), true);
}

bool InputFile::adopt(int fd, bool streams) {
  if (fd < 0) {
    error_ = errno;
    return false;
  }
  struct stat info;
  // Callers have set error_ to 0, so a value other than 0 after these checks means refusal.
  // Directories are tested first and are refused even when streams are allowed.
  if (::fstat(fd, &info) != 0) {
    error_ = errno;
  } else if (S_ISDIR(info.st_mode)) {
    error_ = EISDIR;
  } else if (!S_ISREG(info.st_mode) && !streams) {
    error_ = text::NOT_A_REGULAR_FILE;
  }
  if (error_ != 0) {
    ::close(fd);
    return false;
  }
  // Direct reading counts st_size bytes from the start of the file. A reported size of 0 would end
  // the data at once, and a 100-byte standard input standing at 40 would give only 60 bytes and
  // then look cut, so both are copied instead.
  const bool copied =
      streams && (!S_ISREG(info.st_mode) || info.st_size == 0 || ::lseek(fd, 0, SEEK_CUR) > 0);
  if (copied) {
    copied_ = std::make_shared<CopiedStream>(fd);
    copy_read_ = 0;
    looked_reading_ = copied_->copying.guess();
  } else {
    fd_ = fd;
    unread_ = static_cast<uint64_t>(info.st_size);
    size_ = unread_;
  }
  take_utf16_mark();
  return true;
}

void InputFile::take_utf16_mark() {
  char head[UTF16_MARK_SIZE];
  // Looked at without moving the position, so a file that has no mark is still read from its first
  // byte.
  const std::optional<ByteOrder> order =
      utf16_byte_order(std::string_view(head, read_at(0, head, sizeof head)));
  if (order) {
    utf16_ = std::make_unique<Utf16Decoder>(*order);
    read_bytes(head, sizeof head);  // the mark is no part of the text
  }
}

bool InputFile::copy_ended() const {
  return copied_ != nullptr && copied_->copying.ended();
}

StreamCopy InputFile::copy_result() const {
  return copied_ != nullptr ? copied_->copying.result() : StreamCopy();
}

InputFile InputFile::read_again() const {
  InputFile again;
  if (copied_ == nullptr) return again;
  const StreamCopy copy = copied_->copying.result();
  // Shares the copy but starts at position 0 with a decoder of its own, so the two objects read
  // independently.
  again.copied_ = copied_;
  again.looked_reading_ = copy.reading.value_or(TextReading::bytes);
  again.take_utf16_mark();
  return again;
}

size_t InputFile::read(char* buffer, size_t most) {
  for (;;) {
    size_t got = utf16_ != nullptr ? read_utf16(buffer, most) : read_bytes(buffer, most);
    if (got == 0) return 0;
    const void* stop = std::memchr(buffer, END_OF_DATA, got);
    // Ends whichever source is in use. With "ab", 0x1A, "cd" in the buffer, 2 bytes are returned
    // now and 0 by the next call; when 0x1A comes first, the loop goes round once more and returns
    // 0.
    if (stop != nullptr) {
      got = static_cast<size_t>(static_cast<const char*>(stop) - buffer);
      unread_ = 0;
      copy_data_ended_ = true;
      utf16_.reset();
    }
    if (got > 0) return got;
  }
}

size_t InputFile::read_bytes(char* buffer, size_t most) {
  if (copied_ != nullptr) {
    if (copy_data_ended_) return 0;
    const ssize_t n = copied_->copying.read_at(copy_read_, buffer, most);
    if (n < 0) {
      read_error_ = errno;  // the data ends here; what follows is missing from it
      copy_data_ended_ = true;
      return 0;
    }
    copy_read_ += static_cast<uint64_t>(n);
    return static_cast<size_t>(n);
  }
  while (fd_ >= 0 && unread_ > 0) {
    // Never asks beyond the size taken at opening, so bytes appended since then are not read.
    const size_t want = unread_ < most ? static_cast<size_t>(unread_) : most;
    const ssize_t n = text::read_retrying(fd_, buffer, want);
    if (n <= 0) {
      // The data ends here; what follows is missing from it.
      read_error_ = n < 0 ? errno : text::CUT_WHILE_READ;
      break;
    }
    unread_ -= static_cast<size_t>(n);
    return static_cast<size_t>(n);
  }
  // After a failure too, later calls return 0 without trying the descriptor again.
  unread_ = 0;
  return 0;
}

size_t InputFile::read_utf16(char* buffer, size_t most) {
  for (;;) {
    const std::span<char> room = utf16_->room(most);
    const size_t n = read_bytes(room.data(), room.size());
    // Called even when n is 0, so that the decoder can still give what it holds at the end. Bytes
    // that decode to nothing yet send the loop round again, because returning 0 would tell the
    // caller that the data has ended.
    const size_t got = utf16_->decode_read(n, buffer);
    if (n == 0) utf16_.reset();
    if (got > 0 || n == 0) return got;
  }
}

size_t InputFile::read_at(uint64_t offset, char* buffer, size_t most) const {
  if (copied_ != nullptr) {
    size_t got = 0;
    while (got < most) {
      const ssize_t n = copied_->copying.read_at(offset + got, buffer + got, most - got);
      if (n <= 0) break;
      got += static_cast<size_t>(n);
    }
    return got;
  }
  if (fd_ < 0 || offset >= size_) return 0;
  // The check above keeps this subtraction from wrapping. With size 100, offset 90 and room for
  // 64, it asks for 10.
  const size_t want = size_ - offset < most ? static_cast<size_t>(size_ - offset) : most;
  const ssize_t n = text::pread_retrying(fd_, buffer, want, static_cast<off_t>(offset));
  return n < 0 ? 0 : static_cast<size_t>(n);
}

void InputFile::close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  unread_ = 0;
  size_ = 0;
  looked_reading_.reset();
  utf16_.reset();
  // When this is the last owner, the call waits here until the stream has been copied to its end.
  copied_.reset();
  copy_read_ = 0;
  copy_data_ended_ = false;
}

}  // namespace intake
