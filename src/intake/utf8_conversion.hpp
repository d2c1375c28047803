// Character conversion for UTF-8 files: each character is converted as one unit.
//   U+00A0..U+00FF: as CONVERSION_TABLE converts the Latin-1 byte of that value (U+00E1 gives
//   "a", U+00AD nothing), counted; Latin Extended-A, U+0192, the euro and the trade mark sign:
//   LATIN_LETTERS and the two signs, counted; U+0080..U+009F, U+2000..U+206F and U+FEFF: a space,
//   not counted; ASCII as in a byte-read file; every other character stays as it is.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace intake {

// The base letters of U+0100..U+017F.
inline constexpr std::array<std::string_view, 128> LATIN_LETTERS = {
    "a", "a", "a",  "a",  "a", "a", "c", "c", "c", "c", "c", "c", "c", "c", "d", "d",  // 0100
    "d", "d", "e",  "e",  "e", "e", "e", "e", "e", "e", "e", "e", "g", "g", "g", "g",  // 0110
    "g", "g", "g",  "g",  "h", "h", "h", "h", "i", "i", "i", "i", "i", "i", "i", "i",  // 0120
    "i", "i", "ij", "ij", "j", "j", "k", "k", "k", "l", "l", "l", "l", "l", "l", "l",  // 0130
    "l", "l", "l",  "n",  "n", "n", "n", "n", "n", "n", "n", "n", "o", "o", "o", "o",  // 0140
    "o", "o", "oe", "oe", "r", "r", "r", "r", "r", "r", "s", "s", "s", "s", "s", "s",  // 0150
    "s", "s", "t",  "t",  "t", "t", "t", "t", "u", "u", "u", "u", "u", "u", "u", "u",  // 0160
    "u", "u", "u",  "u",  "w", "w", "y", "y", "y", "z", "z", "z", "z", "z", "z", "s",  // 0170
};

// The replacement of a character outside ASCII (which may be empty), and whether it counts as
// converted; none for a character that stays as it is.
std::optional<std::string_view> unicode_replacement(uint32_t code, bool& counted);

// Decodes the well-formed UTF-8 character at the start of `text`; returns its length in bytes.
size_t decode_utf8(std::string_view text, uint32_t& code);

// Appends the UTF-8 form of the character `code`.
void append_utf8(uint32_t code, std::string& out);

// Appends the converted form of a line of a UTF-8 file; returns the count of converted
// characters.
int64_t convert_utf8_characters(std::string_view prepared, std::string& out);

}  // namespace intake
