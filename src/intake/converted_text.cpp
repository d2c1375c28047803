#include "intake/converted_text.hpp"

#include <utility>

namespace intake {

ConvertedText::ConvertedText(std::string_view converted, TextReading reading,
                             std::vector<DecodedCharacter> decoded)
    : bytes_(converted), decoded_(std::move(decoded)), reading_(reading) {
  seal();
}

void ConvertedText::clear(TextReading reading) {
  bytes_.clear();
  size_ = 0;
  sealed_ = false;
  decoded_.clear();
  idn_.clear();
  reading_ = reading;
  begins_in_word_ = false;
  ends_in_word_ = false;
}

std::string& ConvertedText::next_piece(bool joins) {
  if (sealed_) {
    bytes_.resize(size_);
    sealed_ = false;
  }
  // A text that begins inside a word ends that word with its first piece that does not join it.
  if ((!bytes_.empty() || begins_in_word_) && !joins) {
    bytes_ += ' ';
    if (keep_idn_) idn_ += ' ';
  }
  return bytes_;
}

void ConvertedText::seal() {
  if (sealed_) return;
  size_ = bytes_.size();
  bytes_.append(simd::PADDING, ' ');
  sealed_ = true;
}

}  // namespace intake
