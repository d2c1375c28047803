// How the bytes of a file are read, decided once per file by one look at all of its data (what
// InputFile gives: up to a 0x1A byte or the size at opening):
// - utf8: the data is well-formed UTF-8 as a whole and holds a byte of 0x80 or above;
// - windows: otherwise, when the data holds the German letters of the Windows code page or its
//   closing quotation mark (Ä Ö Ü ß ä ö ü “) at least as often as the DOS letters that the
//   conversion table knows (ü ä Ä ö Ö Ü and ß of code page 437), and at least once;
// - bytes: every other file, read byte by byte by the conversion table.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "intake/input_file.hpp"

namespace intake {

enum class TextReading { bytes, utf8, windows };

// The counts that decide between Windows and DOS text.
struct CodePageLetters {
  int64_t windows = 0;
  int64_t dos = 0;
};

// Adds the letters of `data` to `letters`.
void count_code_page_letters(std::string_view data, CodePageLetters& letters);
bool is_windows_text(const CodePageLetters& letters);

// `threads`: how many threads look at the file, each at a part of it.
TextReading decide_reading(const std::string& path, int threads = 1);
// The same for a file already open, whose data the look reads without moving where its reading
// goes on.
TextReading decide_reading(const InputFile& file, int threads = 1);

}  // namespace intake
