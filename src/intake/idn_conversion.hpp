// The second conversion of a prepared text, for words as internationalized domain names: each
// character that is one of IDN_LETTERS, or an upper-case letter whose lower case is one, becomes
// that lower-case letter in UTF-8; every other character is converted as the analysis converts
// it (text_conversion.hpp, and the character references with -nohtml). A byte stands for the
// character that the file's reading gives it: UTF-8 by character, Windows text by the Windows
// code page, other text by Latin-1 with the German letters of the DOS code page.
//
// The letters never become spaces in the analysis, and a letter never becomes a hyphen there, so
// the converted text and this one have their spaces at the same places, word for word, and
// differ only inside words that hold one of the letters.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "intake/character_references.hpp"
#include "intake/text_reading.hpp"

namespace intake {

// The 93 letters beyond a-z that a .de name may hold: ß, à to ÿ but ÷, and the lower-case letters
// of Latin Extended-A without ĳ, ŀ, ŉ and ſ.
bool is_idn_letter(uint32_t code);
// The letter that `code` stands for in a name: itself when it is one of the letters, its lower
// case when that is one (Ä, À to Þ, Ā to Ž, Ÿ, ẞ); 0 for every other character.
uint32_t idn_letter_of(uint32_t code);

// The character a byte above 0x7F stands for in a file read byte by byte (`windows` or not).
uint32_t code_of_byte(unsigned char byte, bool windows);

// Appends the conversion of `prepared` to `out`. `decoded` is scratch.
void convert_idn_text(std::string_view prepared, TextReading reading, bool nohtml, std::string& out,
                      std::vector<DecodedCharacter>& decoded);

}  // namespace intake
