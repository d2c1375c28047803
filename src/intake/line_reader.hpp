// Reads a text file as lines. LF ends a line, together with up to two CRs right before it; a CR
// that is the very last byte of the data is dropped; a 0x1A byte ends the data, and so does the
// file's size taken when it was opened (see InputFile); a 0x00 byte ends the text of its line.
// A file that cannot be opened, or is not a regular file, reads as a file without lines; one
// whose reading fails reads as its lines up to the failure, and read_error() tells.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "intake/input_file.hpp"
#include "intake/word_ends.hpp"
#include "simd/padded_buffer.hpp"

namespace intake {

// The text of a line as LineReader gives it, from the bytes before its LF: without up to two
// CRs at its end, and without what follows a 0x00 byte (`may_hold_nul` false: there is none).
std::string_view line_text(std::string_view before_lf, bool may_hold_nul = true);

class LineReader {
 public:
  // The size of a read buffer, and the length from which on a line whose end is not in the
  // buffer comes in pieces (see read_line_piece); a test may make them small. The buffer of a
  // smaller file is as large as all of its data can be, so that it is not filled in vain.
  struct Sizes {
    size_t block = 1 << 20;
    size_t piece = 1 << 20;
  };

  LineReader() = default;
  explicit LineReader(Sizes sizes) : sizes_(sizes) {}
  LineReader(const LineReader&) = delete;
  LineReader& operator=(const LineReader&) = delete;
  ~LineReader();

  void open(const std::string& path);
  // Reads `file`, opened already, from where it stands.
  void open(InputFile file);
  // Why the last open found no file to read (an errno value), 0 when it did.
  int open_error() const { return file_.error(); }
  // Why the data ended before the end of the file (InputFile::read_error), 0 when it did not.
  int read_error() const { return file_.read_error(); }
  // The size the open file had when it was opened, 0 when none is open.
  uint64_t file_size() const { return file_.size(); }
  const InputFile& file() const { return file_; }
  bool at_end();
  // The next line; valid until the next call. Ask at_end() first.
  std::string_view read_line();
  // The next lines that stand whole in the buffer within `most` bytes, as they are in the data:
  // from the first byte of the first to the LF of the last. Empty when there is no such line:
  // read_line reads the next one. Valid until the next call; the caller may change them, and
  // may read the simd::PADDING bytes after them.
  std::span<char> read_whole_lines(size_t most);
  // Where read_line_piece may cut a line: at a space unless told otherwise.
  void set_word_ends(const WordEnds& ends) { word_ends_ = ends; }
  // The next line, as read_line gives it, or the next piece of it when the line is long: once
  // a line has reached Sizes::piece bytes without its end in the buffer, it is handed on up to
  // the last word end in the buffer (see set_word_ends) after which a byte follows that the
  // line's end cannot take away (neither a space nor a CR, and before any 0x00 byte), the word
  // end included. When the buffer holds no such word end, the word itself is cut: the piece
  // then ends inside it (cut_in_word), before bytes that the line's end cannot take away (one
  // that is neither a space nor a CR, or three CRs), so that a word is never held whole.
  // `ends` is set for the piece that ends the line: the last one, or the one that a 0x00 byte
  // ends. The rules for the end of a line apply to the line as a whole, and runs of spaces in a
  // line that is not handed on at once may be shortened to one space. Valid until the next call.
  std::string_view read_line_piece(bool& ends);
  // The last piece read_line_piece gave was cut inside a word, which the next piece goes on with.
  bool cut_in_word() const { return cut_in_word_; }
  void close();

 private:
  bool fill();

  // Skips the rest of a line that a 0x00 byte ended in one of its pieces.
  void skip_rest_of_line();

  Sizes sizes_;
  size_t block_ = 0;  // the size of the read buffer of the open file
  WordEnds word_ends_ = space_word_ends();
  InputFile file_;
  simd::PaddedBuffer buffer_;  // a read buffer, and the padding after it
  size_t begin_ = 0;
  size_t end_ = 0;
  size_t first_nul_ = 0;  // of the buffer, or end_, once searched
  std::string pending_;   // a line that reaches over the end of the buffer
  std::string piece_;
  bool skipping_ = false;  // the rest of the current line is dropped
  bool cut_in_word_ = false;
};

}  // namespace intake
