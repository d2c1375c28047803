// A block of the text as TextSource::next_block frames it: the lines that one piece of converted
// text is made of, before their conversion, so that the conversion of many blocks can run on
// several threads while the file is read and framed in order. Whole lines without markup are
// held as they are in the data and cut when converted; any other line (with -nohtml, a long
// line's parts, a line that the read block does not hold whole) is held prepared.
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
#include "intake/text_reading.hpp"

namespace intake {

class TextBlock {
 public:
  // Empties the block for the lines of a file read as `reading`, with markup removal or not.
  void clear(TextReading reading, bool nohtml);
  // Whole lines as LineReader::read_whole_lines gives them, each ending with its LF.
  void add_whole_lines(std::string_view lines);
  // A prepared line, or a prepared part of a long line.
  void add_prepared(std::string_view prepared);
  // Lines that the prepared parts finish (whole lines count themselves when converted).
  void add_finished_lines(int64_t n) { prepared_lines_ += n; }

  // The bytes held, which decide when a block is full.
  size_t size() const { return bytes_.size(); }
  bool empty() const { return segments_.empty(); }

  // Replaces `out` with the converted block, sealed. The block's bytes are changed in place.
  struct Counts {
    int64_t lines = 0;
    int64_t converted = 0;
  };
  Counts convert(ConvertedText& out);

 private:
  struct Segment {
    size_t offset;
    size_t length;
    bool whole_lines;
  };
  std::string bytes_;  // the segments back to back; padding follows them when converted
  std::vector<Segment> segments_;
  int64_t prepared_lines_ = 0;
  TextReading reading_ = TextReading::bytes;
  bool nohtml_ = false;
};

}  // namespace intake
