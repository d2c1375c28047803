// The bytes after which a line may be cut into pieces without changing its words: the space, and
// the bytes that the conversion makes a space of. A line without spaces (a list of words joined
// by commas, say) is then cut as often as one with spaces. Left out are the bytes that markup
// removal or a character reference reads on past ("<", "!", "/", "&", "#", ";" with -nohtml), and
// in UTF-8 text every byte from 0x80 on, which may stand inside a character.
#pragma once

#include <array>

#include "intake/text_reading.hpp"

namespace intake {

struct WordEnds {
  std::array<bool, 256> at{};
  bool operator()(char c) const { return at[static_cast<unsigned char>(c)]; }
};

// The space alone.
WordEnds space_word_ends();
WordEnds word_ends(TextReading reading, bool nohtml);

}  // namespace intake
