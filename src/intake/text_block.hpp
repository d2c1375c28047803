// A block of the text as TextSource::next_block frames it: the lines that one piece of converted
// text is made of, before their conversion, so that the conversion of many blocks can run on
// several threads while the file is read and framed in order. Whole lines are held as they are
// in the data, and prepared when converted: with -nohtml from a markup state that the block
// starts with, which may be a guess (the state at the end of the block before is known only once
// that block is converted), and then is set right and the block converted again. The parts of a
// long line, which need the state as it is, are held prepared, and so is a line that the read
// block does not hold whole without -nohtml.
//
// Converting the blocks of a file in their order gives the pieces that TextSource::next gives:
// their words are the same, and so are the counts of lines and of converted characters.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "intake/converted_text.hpp"
#include "intake/line_preparation.hpp"
#include "intake/text_reading.hpp"
#include "simd/padded_text.hpp"

namespace intake {

// Converts `prepared` into the next piece of `out`, decoding its character references with
// -nohtml; returns the count of converted characters. `joins`: the piece goes on with the word
// that the piece before ends inside.
int64_t convert_piece(std::string_view prepared, bool nohtml, ConvertedText& out,
                      bool joins = false);

class TextBlock {
 public:
  // Empties the block for the lines of a file read as `reading`, with markup removal or not.
  void clear(TextReading reading, bool nohtml);
  // Whole lines as LineReader::read_whole_lines gives them, each ending with its LF.
  void add_whole_lines(std::string_view lines);
  // A prepared line, or a prepared part of a long line; `joins`: it goes on with the word that
  // the part before ends inside (which may stand in the block before).
  void add_prepared(std::string_view prepared, bool joins = false);
  // The block's last part ends inside a word that the next block goes on with.
  void set_ends_in_word(bool goes_on) { ends_in_word_ = goes_on; }
  // With -nohtml: whole lines as LineReader::read_whole_lines gives them, or one line as
  // read_line_piece gives it whole; their markup is removed when they are converted. The first
  // of them in the block sets the markup state it starts with, `known` or guessed.
  void add_marked_lines(std::string_view lines, const MarkupState& start, bool known);
  void add_marked_line(std::string_view line, const MarkupState& start, bool known);
  // The markup state at the end of a block without marked lines, as framing left it.
  void set_markup_end(const MarkupState& end) { markup_end_ = end; }

  // Whether the block starts from a guessed markup state (its marked lines then come first), and
  // the state its marked lines start from; and the state at its end, once converted.
  bool marked() const { return marked_; }
  bool guessed() const { return guessed_; }
  const MarkupState& markup_start() const { return markup_start_; }
  const MarkupState& markup_end() const { return markup_end_; }
  // Sets the state the block starts with, known now; it must then be converted again.
  void set_markup_start(const MarkupState& start) {
    markup_start_ = start;
    guessed_ = false;
  }
  // Lines that the prepared parts finish (whole lines count themselves when converted).
  void add_finished_lines(int64_t n) { prepared_lines_ += n; }

  // The bytes held, which decide when a block is full.
  size_t size() const { return bytes_.size(); }
  bool empty() const { return segments_.empty(); }

  // Replaces `out` with the converted block, sealed. The bytes of whole lines without markup are
  // changed in place; marked lines stay as they are, so that the block can be converted again.
  struct Counts {
    int64_t lines = 0;
    int64_t converted = 0;
  };
  Counts convert(ConvertedText& out);

 private:
  enum class Kind { whole_lines, prepared, marked_lines, marked_line };
  struct Segment {
    size_t offset;
    size_t length;
    Kind kind;
    bool joins = false;
  };
  void add_marked(std::string_view bytes, Kind kind, const MarkupState& start, bool known);
  // Prepares and converts one marked line.
  void convert_marked(std::string_view line, MarkupState& state, ConvertedText& out,
                      Counts& counts);
  simd::PaddedText bytes_{' '};  // the segments back to back; sealed while converted
  std::vector<Segment> segments_;
  int64_t prepared_lines_ = 0;
  TextReading reading_ = TextReading::bytes;
  bool nohtml_ = false;
  bool marked_ = false;  // holds marked lines
  bool guessed_ = false;
  bool ends_in_word_ = false;
  MarkupState markup_start_;
  MarkupState markup_end_;
  std::string prepared_;  // scratch
  std::string scratch_;
};

}  // namespace intake
