// Cuts the text of the second conversion (intake/idn_conversion.hpp) into words at spaces, at
// the places where the converted text is cut, and hands on every hyphen variant of a word that
// is a name: only a-z, 0-9, "-" and the letters beyond a-z (intake::is_idn_letter), at least one
// of those letters; 3 to 63 characters, no hyphen first, third, fourth or last; no digit with
// -nonumber. Each goes with its converted form: the same variant of the word that the analysis
// made of the same characters ("mueller" for "müller").
#pragma once

#include <string_view>

namespace idn {

class NameSink {
 public:
  virtual ~NameSink() = default;
  // `name` in UTF-8, `converted` as the converted text holds it.
  virtual void found(std::string_view name, std::string_view converted) = 0;
};

// `names`: one piece of the second conversion; `converted`: the same piece as the analysis
// converted it. `begins_in_word`, `ends_in_word`: its first word goes on from the piece before,
// its last in the next (intake::ConvertedText). Such a word is cut only where a read buffer
// holds no space (intake::LineReader::read_line_piece) or a block of a long line would run far
// past its room (intake::TextSource), so it is long, and it gives no name.
void extract_names(std::string_view names, std::string_view converted, bool nonumber,
                   NameSink& sink, bool begins_in_word = false, bool ends_in_word = false);

}  // namespace idn
