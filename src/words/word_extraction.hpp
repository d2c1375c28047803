// Cuts converted text into words at spaces, drops and logs the words that hold a byte outside
// ALLOWED_CHARS, and counts every hyphen variant that meets the candidate rules.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "intake/character_references.hpp"
#include "sidefiles/forbidden_list.hpp"
#include "text/text_file.hpp"
#include "words/word_table.hpp"

namespace words {

struct WordExtraction {
  bool nonumber = false;
  const sidefiles::ForbiddenList* forbidden = nullptr;
  WordTable* table = nullptr;
  text::TextFile* reject_log = nullptr;
  std::string variant;  // scratch
  // The text is UTF-8: a disallowed character is logged whole, with its code point.
  bool utf8 = false;
  // Characters that references put into the current piece; they are logged whole as well.
  const std::vector<intake::DecodedCharacter>* decoded = nullptr;
};

// Examines the words of one piece of converted text. Pieces are separate: the whole converted
// text is the pieces joined by spaces. The piece is lengthened while it is examined (it is given
// room to be read in whole blocks) and then cut back to what it was.
void extract_words(WordExtraction& extraction, std::string& converted);

// The dots of every 100th distinct word, the number found, and the warning of a full table.
void report_words_found(const WordTable& table);

}  // namespace words
