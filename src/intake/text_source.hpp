// The file to analyse as a source of converted text. It decides once how the file is read
// (text_reading.hpp), then reads it line by line, prepares each line (trimmed, lower-cased,
// without markup when asked, without a hyphen at its end) and converts it, and hands the result
// on in pieces of converted text (converted_text.hpp) that together are the whole text: the
// prepared lines joined by one space each. A long line is taken in pieces, so that no more than
// about two read buffers of the file are held at a time, or one longer word.
//
// The file is opened as the text to analyse (InputFile::open_text): "-" is standard input, and a
// stream is read as the regular file its bytes would make. A file that cannot be opened reads as
// a file without lines. A stream is read while it is still copied, by a reading guessed from its
// first bytes: once copy_ended(), copy_result() says whether the guess holds; when it does not,
// read_again() reads the text anew.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "intake/converted_text.hpp"
#include "intake/line_preparation.hpp"
#include "intake/line_reader.hpp"
#include "intake/text_block.hpp"
#include "intake/text_reading.hpp"
#include "intake/word_ends.hpp"

namespace intake {

class TextSource {
 public:
  // `nohtml`: markup is removed and character references are decoded. `threads`: how many
  // threads look at the file first to decide how it is read.
  TextSource(const std::string& path, bool nohtml, LineReader::Sizes sizes = {}, int threads = 1);
  TextSource(const TextSource&) = delete;
  TextSource& operator=(const TextSource&) = delete;

  // Replaces `out` with the converted form of the next lines, some 16 KiB of it, and seals it;
  // returns false, leaving `out` empty, once every line has been handed on.
  bool next(ConvertedText& out);
  // Replaces `out` with the next lines, unconverted, once they hold `fill` bytes or more;
  // returns false, leaving `out` empty, once every line has been handed on. The blocks, each
  // converted on its own, give the text that next() gives; line_count() and converted_count()
  // then count only what was framed prepared here, the rest is counted by the conversion.
  // A source is read either through next() or through next_block().
  bool next_block(TextBlock& out, size_t fill);
  // With -nohtml, whole lines go on in blocks with the markup state that the source knows at
  // their start, or a guess when the blocks before them are not converted yet. The parts of a
  // long line need the state as it is: next_block then stops, and frames nothing more, until the
  // state at the end of every block so far is set here.
  bool needs_markup_state() const { return holding_piece_ && !markup_known_; }
  void set_markup_state(const MarkupState& state);

  // Why the file could not be opened (an errno value), 0 when it could.
  int open_error() const { return reader_.open_error(); }
  // Why the text ended before the end of the file (an errno value, or text::CUT_WHILE_READ), 0
  // when it did not; the lines handed on are then those before the failure.
  int read_error() const { return reader_.read_error(); }
  TextReading reading() const { return reading_; }
  // The size of the file when it was opened (of a stream, of its copy), 0 when it is not open.
  uint64_t file_size() const { return reader_.file_size(); }
  // The text is a stream, copied while it is read.
  bool is_copied() const { return reader_.file().is_copied(); }
  // Its copy has ended (never waits).
  bool copy_ended() const { return reader_.file().copy_ended(); }
  // Waits for the end of the copy: how it ended and how all of its data is read, which is
  // reading() when the guess holds.
  StreamCopy copy_result() const { return reader_.file().copy_result(); }
  // A source of the same copied stream from its start, read as the look at all of it decided.
  std::unique_ptr<TextSource> read_again() const;
  // Lines read so far.
  int64_t line_count() const { return line_count_; }
  // Bytes or characters replaced through the conversion tables so far.
  int64_t converted_count() const { return converted_count_; }

 private:
  TextSource(InputFile file, bool nohtml, LineReader::Sizes sizes, int threads);

  // The next line that is not handed on whole, or the next part of it, prepared; counts it in
  // line_count() when it ends. `goes_on`: the part ends inside a word that the next goes on with.
  std::string_view prepare_next_line(bool& goes_on);
  // Adds the next part of carry_ that fits in a block of `fill` bytes; false when none fits
  // in what is left of the block.
  bool add_carried(TextBlock& out, size_t fill);
  // Adds a prepared part of a line, or begins to share it out over blocks.
  void add_part(TextBlock& out, std::string_view prepared, bool goes_on, size_t fill);
  // The next lines with markup: whole lines, a line that the read buffer does not hold whole, or
  // the first piece of a long line, which is held.
  void frame_marked(TextBlock& out, size_t fill);

  const bool nohtml_;
  const LineReader::Sizes sizes_;
  const TextReading reading_;
  const WordEnds word_ends_;  // where a long line is cut
  LineReader reader_;
  MarkupState markup_;
  PiecewiseLine long_line_;
  bool in_long_line_ = false;  // pieces of the current line have been handed on
  std::string prepared_;
  std::string scratch_;
  std::string carry_;           // a prepared part of a line that next_block shares out over blocks
  bool carry_joins_ = false;    // it goes on with the word the part before ends inside
  bool carry_goes_on_ = false;  // its word goes on in the next part
  // The last prepared text handed on ends inside a word that the next goes on with.
  bool goes_on_ = false;
  bool markup_known_ = true;  // markup_ is the state at the end of the blocks framed so far
  bool holding_piece_ = false;
  std::string held_piece_;  // the first piece of a long line, until the markup state is known
  bool held_cut_in_word_ = false;
  size_t carried_ = 0;  // of it, already in blocks
  int64_t line_count_ = 0;
  int64_t converted_count_ = 0;
};

}  // namespace intake
