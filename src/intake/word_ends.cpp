/*
 * Sets and then clears flags in a 256-entry table, one per byte value, so a later step overrides
 * an earlier one.
 */
#include "intake/word_ends.hpp"

#include <string_view>

#include "intake/character_conversion.hpp"

namespace intake {

WordEnds space_word_ends() {
  WordEnds ends;
  ends.at[' '] = true;
  return ends;
}

WordEnds word_ends(TextReading reading, bool nohtml) {
  WordEnds ends = space_word_ends();
  for (const char c : SEPARATOR_CHARS) ends.at[static_cast<unsigned char>(c)] = true;
  if (reading != TextReading::utf8) {
    for (const Conversion& c : CONVERSION_TABLE) {
      if (c.replacement == " ") ends.at[c.byte] = true;
    }
  }
  if (reading == TextReading::windows) {
    for (const char c : WINDOWS_SEPARATORS) ends.at[static_cast<unsigned char>(c)] = true;
    // Must follow the loop over CONVERSION_TABLE: a byte set there for its space is no word end
    // once this table lists it.
    for (const Conversion& c : WINDOWS_CONVERSIONS) ends.at[c.byte] = false;
  }
  if (nohtml) {
    for (const char c : std::string_view("<!/&#;")) ends.at[static_cast<unsigned char>(c)] = false;
  }
  return ends;
}

}  // namespace intake
