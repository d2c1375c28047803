#include "intake/converted_text.hpp"

#include <utility>

namespace intake {

ConvertedText::ConvertedText(std::string_view converted, TextReading reading,
                             std::vector<DecodedCharacter> decoded)
    : text_(converted, ' '), decoded_(std::move(decoded)), reading_(reading) {}

void ConvertedText::clear(TextReading reading) {
  text_.clear();
  decoded_.clear();
  idn_.clear();
  reading_ = reading;
  begins_in_word_ = false;
  ends_in_word_ = false;
}

std::string& ConvertedText::next_piece(bool joins) {
  std::string& bytes = text_.open();
  // A text that begins inside a word ends that word with its first piece that does not join it.
  if ((!bytes.empty() || begins_in_word_) && !joins) {
    bytes += ' ';
    if (keep_idn_) idn_ += ' ';
  }
  return bytes;
}

void ConvertedText::seal() {
  text_.seal();
}

}  // namespace intake
