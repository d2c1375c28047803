// Files saved as UTF-16 with a byte order mark (what Windows editors call "Unicode") are read as
// the UTF-8 text they hold, decoded piece by piece as the file is read: the mark goes, a code
// unit that is not part of a valid surrogate pair gives U+FFFD, and an odd byte at the end of the
// data is dropped. Everything after that (0x1A, 0x00, line ends, how the text is read) goes by
// the UTF-8 bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string_view>

namespace intake {

enum class ByteOrder { little_endian, big_endian };

inline constexpr size_t UTF16_MARK_SIZE = 2;

// The byte order of a file whose first bytes are `head`, when they are a UTF-16 byte order mark.
std::optional<ByteOrder> utf16_byte_order(std::string_view head);

class Utf16Decoder {
 public:
  explicit Utf16Decoder(ByteOrder order) : order_(order) {}

  // The most bytes that decode() writes for `n` bytes (finish() writes at most 3).
  static constexpr size_t most_output(size_t n) { return (n + 1) / 2 * 3 + 3; }

  // Decodes the next bytes of the data into `out`; returns the end of what it wrote. A byte or
  // a surrogate at the end waits for the bytes that follow.
  char* decode(std::string_view in, char* out);
  // The data has ended: a high surrogate still waiting gives U+FFFD, an odd byte goes.
  char* finish(char* out);

  // Reading: room for the next bytes of the file, such that their decoded form takes at most
  // `most` bytes (REQUIRES: most >= 8); then decode_read() decodes the `n` bytes
  // read into it, n == 0 when the data has ended, and returns how many bytes it wrote.
  std::span<char> room(size_t most);
  size_t decode_read(size_t n, char* out);

 private:
  char* put_unit(uint16_t unit, char* out);

  const ByteOrder order_;
  bool has_odd_ = false;
  char odd_ = 0;       // the first byte of a code unit whose second is still to come
  uint16_t high_ = 0;  // a high surrogate waiting for its low one, or 0
  std::unique_ptr<char[]> room_;
  size_t room_size_ = 0;
};

}  // namespace intake
