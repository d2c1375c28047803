// Prepares one line of the input: trims spaces, lower-cases A-Z, removes markup (with -nohtml),
// drops one hyphen at the end and reduces every run of spaces to one space.
#pragma once

#include <string>
#include <string_view>

namespace intake {

// Markup state carried from one line to the next.
struct MarkupState {
  bool in_tag = false;
};

// Removes the tags of `line`: a closed tag becomes one space, a tag still open at the line end
// takes the rest of the line, and while a tag is open everything up to its ">" goes.
void remove_markup(std::string_view line, MarkupState& state, std::string& out);

// Writes the prepared form of `line` into `out` (replacing its content).
void prepare_line(std::string_view line, bool nohtml, MarkupState& state, std::string& out,
                  std::string& scratch);

}  // namespace intake
