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
// gives for the whole line. REQUIRES: every piece but the last ends with a space, or `more` is
// set: the piece ends inside a word that the next piece goes on with. Then what can be told only
// from bytes still to come (a "<" near its end, the start of an end of what is open) is left for
// the next piece, which must begin with it. Returns the bytes of `piece` that were taken.
size_t remove_markup_piece(std::string_view piece, bool first_piece, MarkupState& state,
                           std::string& out, bool more = false);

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

// How much of `text`, prepared up to a cut inside a word, can go on before the rest: all but a
// hyphen at its end (the line's end may take it), and then a character reference or a UTF-8
// character that may be cut there.
size_t complete_in_word(std::string_view text);
// The same for prepared text, whose hyphens stay: all but a character reference or a UTF-8
// character that may be cut at its end.
size_t whole_characters(std::string_view text);

// Prepares a line that comes in pieces, so that no more than a piece of it is held at a time:
// the prepared text it gives, part after part, is what prepare_line gives for the whole line,
// but for more spaces between its words where the parts meet.
// REQUIRES: every piece but the last ends with a word end of `ends` or is cut inside a word, and
// the last holds the line's last byte other than a space (see LineReader::read_line_piece).
class PiecewiseLine {
 public:
  PiecewiseLine(bool nohtml, const WordEnds& ends) : nohtml_(nohtml), ends_(ends) {}
  // Takes the next piece and returns the prepared text that is now complete: up to its last
  // word end, or, after the last piece, all that is left. After a piece `cut_in_word`, the text
  // may end inside a word (word_goes_on): then all of it is given but what the next piece may
  // change (a hyphen that may end the line, a character reference or a UTF-8 character that may
  // be cut, markup whose kind or end the next bytes tell). Valid until the next call.
  std::string_view add(std::string_view piece, bool first_piece, bool last_piece,
                       MarkupState& state, bool cut_in_word = false);
  // The text last returned ends inside a word that the next one goes on with: no space may come
  // between them.
  bool word_goes_on() const { return goes_on_; }

 private:
  const bool nohtml_;
  const WordEnds ends_;
  std::string text_;  // prepared, not yet returned
  size_t returned_ = 0;
  bool goes_on_ = false;
  bool after_space_ = true;          // the lowered text so far ends with a space (or is empty)
  bool after_space_marked_ = false;  // likewise the text without markup
  std::string lowered_;
  std::string unmarked_;  // of the lowered text, what markup removal left for the next piece
  std::string marked_;
};

}  // namespace intake
