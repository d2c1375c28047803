// Converted text as intake hands it to word extraction: the converted form of one or more
// prepared pieces of the input, joined by one space each, so that its words are those of the
// whole text at that place. The characters that character references put into it as they are
// (see character_references.hpp) are listed with their offsets in it, and it says how its file
// is read, which decides how a disallowed character is shown in the log.
//
// Invariants: once sealed, text() is followed by simd::PADDING readable spaces, so that the text
// can be read in whole 64-byte windows and its last word ends inside it; every decoded character
// lies inside text().
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "intake/character_references.hpp"
#include "intake/text_reading.hpp"
#include "simd/padded_text.hpp"

namespace intake {

class ConvertedText {
 public:
  ConvertedText() { seal(); }
  // A sealed text of `converted` (tests and tools build their text this way).
  explicit ConvertedText(std::string_view converted, TextReading reading = TextReading::bytes,
                         std::vector<DecodedCharacter> decoded = {});

  // Empties the text for the pieces of a file read as `reading`.
  void clear(TextReading reading);
  // Starts the next piece: puts the joining space after a text that is not empty, but not when
  // the piece `joins` the one before (it goes on with the word that one ends inside), and gives
  // the bytes to append the piece's converted form to. Unseals the text.
  std::string& next_piece(bool joins = false);
  // A long word may reach over the ends of the text: its first word goes on with the last word
  // of the text before, its last word goes on in the next text. Set after clear(), before the
  // pieces; clear() forgets both.
  void set_word_goes_on(bool from_before, bool to_next) {
    begins_in_word_ = from_before;
    ends_in_word_ = to_next;
  }
  bool begins_in_word() const { return begins_in_word_; }
  bool ends_in_word() const { return ends_in_word_; }
  // Where the converter of the current piece lists its decoded characters.
  std::vector<DecodedCharacter>& decoded_of_piece() { return decoded_; }
  void seal();

  // With -idn the text carries a second conversion of the same pieces (idn_conversion.hpp),
  // joined as these are; it stays so through clear().
  void keep_idn_text(bool keep) { keep_idn_ = keep; }
  bool keeps_idn_text() const { return keep_idn_; }
  // Where the second conversion of the current piece goes, after next_piece().
  std::string& idn_piece() { return idn_; }
  std::vector<DecodedCharacter>& idn_scratch() { return idn_decoded_; }
  std::string_view idn_text() const { return idn_; }

  // REQUIRES: sealed.
  std::string_view text() const { return text_.text(); }
  const std::vector<DecodedCharacter>& decoded() const { return decoded_; }
  TextReading reading() const { return reading_; }
  bool empty() const { return size() == 0; }
  // Of the text, without the padding, also while a piece is being added.
  size_t size() const { return text_.size(); }

 private:
  simd::PaddedText text_{' '};
  std::vector<DecodedCharacter> decoded_;
  TextReading reading_ = TextReading::bytes;
  bool begins_in_word_ = false;
  bool ends_in_word_ = false;
  bool keep_idn_ = false;
  std::string idn_;
  std::vector<DecodedCharacter> idn_decoded_;
};

}  // namespace intake
