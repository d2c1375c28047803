// Prepares one line of the input: trims spaces, lower-cases A-Z, removes markup (with -nohtml),
// drops one hyphen at the end and reduces every run of spaces to one space.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "intake/word_ends.hpp"

namespace intake {

// Markup state carried from one line to the next, or from one piece of a line to the next:
// what is open at the end of what was removed so far.
struct MarkupState {
  enum Open { none, tag, script, style, comment };
  Open open = none;
  // What is open began on the line being removed (not on an earlier line), so that its end on
  // this line makes one space.
  bool began_on_line = false;
  bool operator==(const MarkupState&) const = default;
};

// Removes the markup of a lower-cased line: a tag (from "<" to the next ">"), a script or style
// element (from its start tag to the ">" of its end tag) and a comment ("<!--" to "-->") each
// become one space when they end on the line; one still open at the line end takes the rest of
// the line, and while one is open everything up to its end goes.
void remove_markup(std::string_view line, MarkupState& state, std::string& out);
// The same for a line in pieces, appending to `out`: the pieces together give what remove_markup
// gives for the whole line. REQUIRES: every piece but the last ends with a space.
void remove_markup_piece(std::string_view piece, bool first_piece, MarkupState& state,
                         std::string& out);

// The part of a line that the words come from when no markup is removed: the line without its
// trailing spaces and then without one hyphen at its end. Its words, once converted, are those
// of the prepared line: trimming and reducing runs of spaces leave the words as they are, and
// the conversion lower-cases.
std::string_view cut_line_end(std::string_view line);

// Makes whole lines of the data (each ending with its LF, as LineReader::read_whole_lines gives
// them) in place what LineReader::read_line and cut_line_end would give one by one, each
// followed by a space: what those leave out of a line becomes spaces, which changes no word.
// The simd::PADDING bytes after the lines must be readable. Returns the number of lines.
int64_t cut_lines(std::span<char> lines);

// Writes the prepared form of `line` into `out` (replacing its content).
void prepare_line(std::string_view line, bool nohtml, MarkupState& state, std::string& out,
                  std::string& scratch);

// Prepares a line that comes in pieces, so that no more than a piece of it is held at a time:
// the prepared text it gives, part after part, is what prepare_line gives for the whole line,
// but for more spaces between its words where the parts meet.
// REQUIRES: every piece but the last ends with a word end of `ends`, and the last holds the
// line's last byte other than a space (see LineReader::read_line_piece).
class PiecewiseLine {
 public:
  PiecewiseLine(bool nohtml, const WordEnds& ends) : nohtml_(nohtml), ends_(ends) {}
  // Takes the next piece and returns the prepared text that is now complete: up to its last
  // word end, or, after the last piece, all that is left. Valid until the next call.
  std::string_view add(std::string_view piece, bool first_piece, bool last_piece,
                       MarkupState& state);

 private:
  const bool nohtml_;
  const WordEnds ends_;
  std::string text_;  // prepared, not yet returned
  size_t returned_ = 0;
  bool after_space_ = true;          // the lowered text so far ends with a space (or is empty)
  bool after_space_marked_ = false;  // likewise the text without markup
  std::string lowered_;
  std::string marked_;
};

}  // namespace intake
