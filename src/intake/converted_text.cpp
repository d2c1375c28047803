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
}

std::string& ConvertedText::next_piece() {
  if (sealed_) {
    bytes_.resize(size_);
    sealed_ = false;
  }
  if (!bytes_.empty()) {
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
