// Text that window loops may read past the end of: a string whose size() is the text and which,
// once sealed, has PADDING bytes of its fill byte after it. Text is appended to it while it is
// open; sealing puts the padding after the text, opening again takes it away, so the bytes of the
// string are reused and never copied.
//
// Invariants: while sealed, data() points to size() bytes of text and then PADDING fill bytes;
// the text may be changed in place, the padding not. While open, nothing is readable after it.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "simd/padding.hpp"

namespace simd {

class PaddedText {
 public:
  explicit PaddedText(char fill) : fill_(fill) {}
  // Sealed.
  PaddedText(std::string_view text, char fill) : bytes_(text), fill_(fill) { seal(); }

  // Empties the text and opens it.
  void clear() {
    bytes_.clear();
    sealed_ = false;
  }
  // The bytes to append the text to; takes the padding away.
  std::string& open() {
    if (sealed_) {
      bytes_.resize(size_);
      sealed_ = false;
    }
    return bytes_;
  }
  // Puts the padding after the text; a sealed text stays as it is.
  void seal() {
    if (sealed_) return;
    size_ = bytes_.size();
    bytes_.append(PADDING, fill_);
    sealed_ = true;
  }

  bool sealed() const { return sealed_; }
  // Of the text, without the padding, open or sealed.
  size_t size() const { return sealed_ ? size_ : bytes_.size(); }
  bool empty() const { return size() == 0; }
  char* data() { return bytes_.data(); }
  const char* data() const { return bytes_.data(); }
  std::string_view text() const { return std::string_view(bytes_.data(), size()); }

 private:
  std::string bytes_;
  size_t size_ = 0;  // of the text, while sealed
  bool sealed_ = false;
  char fill_;
};

}  // namespace simd
