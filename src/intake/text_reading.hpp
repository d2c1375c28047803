// How the bytes of a file are read, decided once per file by one look at all of its data (what
// InputFile gives: up to a 0x1A byte or the size at opening):
// - utf8: the data is well-formed UTF-8 as a whole and holds a byte of 0x80 or above;
// - windows: otherwise, when the data holds the German letters of the Windows code page or its
//   closing quotation mark (Ä Ö Ü ß ä ö ü “) at least as often as the DOS letters that the
//   conversion table knows (ü ä Ä ö Ö Ü and ß of code page 437), and at least once;
// - bytes: every other file, read byte by byte by the conversion table.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "intake/utf16_decoding.hpp"
#include "intake/utf8_detection.hpp"

namespace intake {

class InputFile;

enum class TextReading { bytes, utf8, windows };

// The counts that decide between Windows and DOS text.
struct CodePageLetters {
  int64_t windows = 0;
  int64_t dos = 0;
};

// Adds the letters of `data` to `letters`.
void count_code_page_letters(std::string_view data, CodePageLetters& letters);
bool is_windows_text(const CodePageLetters& letters);

// What the look finds in the data, or in one part of it.
struct PartLook {
  Utf8Check check;
  CodePageLetters letters;
  bool data_ends = false;  // at a 0x1A byte in the part, or where the file could not be read
};

// The look at data that comes a piece at a time from its first byte on, such as a stream
// while it is copied: fed the bytes of a file in order, in pieces of any size, it decides as
// decide_reading does for that file.
class StreamLook {
 public:
  void feed(std::string_view data);
  // True once the rest of the data can no longer change the reading.
  bool done() const { return look_.data_ends || (utf16_ && look_.check.high_byte); }
  // All of the data has been fed.
  TextReading reading();
  // The reading of the data fed so far, were it all (a character that its next bytes would
  // complete counts as whole).
  TextReading guess() const;

 private:
  void look(std::string_view data);

  std::string head_;  // the first bytes, until they say whether the data is UTF-16
  bool head_known_ = false;
  std::optional<ByteOrder> utf16_;
  std::string odd_;  // of UTF-16 data, the first byte of a unit whose second is still to come
  PartLook look_;
};

// `threads`: how many threads look at the file, each at a part of it.
TextReading decide_reading(const std::string& path, int threads = 1);
// The same for a file already open, whose data the look reads without moving where its reading
// goes on. A stream copied when it was opened was looked at as it was copied: its reading is
// not looked for again.
TextReading decide_reading(const InputFile& file, int threads = 1);

}  // namespace intake
