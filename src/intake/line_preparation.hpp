// Prepares one line of the input: trims spaces, lower-cases A-Z, removes markup (with -nohtml),
// drops one hyphen at the end and reduces every run of spaces to one space.
#pragma once

#include <span>
#include <string>
#include <string_view>

namespace intake {

// Markup state carried from one line to the next: what is open at the end of the last line.
struct MarkupState {
  enum Open { none, tag, script, style, comment };
  Open open = none;
};

// Removes the markup of a lower-cased line: a tag (from "<" to the next ">"), a script or style
// element (from its start tag to the ">" of its end tag) and a comment ("<!--" to "-->") each
// become one space when they end on the line; one still open at the line end takes the rest of
// the line, and while one is open everything up to its end goes.
void remove_markup(std::string_view line, MarkupState& state, std::string& out);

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

}  // namespace intake
