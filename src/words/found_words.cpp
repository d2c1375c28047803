#include "words/found_words.hpp"

#include <cstring>

#include "simd/padding.hpp"

namespace words {

void FoundWords::clear(std::string_view text, const HashKey& key, int64_t rekeys) {
  key_ = key;
  rekeys_ = rekeys;
  text_ = text.data();
  text_size_ = text.size();
  candidates_.clear();
  copies_.clear();
  rejected_.clear();
}

void FoundWords::count(const WordSpan* words, size_t n) {
  const size_t at = candidates_.size();
  candidates_.resize(at + n);
  HashedWord* out = candidates_.data() + at;
  const auto text = reinterpret_cast<uintptr_t>(text_);
  for (size_t i = 0; i < n; ++i) {
    const WordSpan& w = words[i];
    const uintptr_t offset = reinterpret_cast<uintptr_t>(w.bytes) - text;
    if (offset < text_size_) {
      out[i] = WordTable::hashed_word(key_, w.bytes, w.length, offset, false);
      continue;
    }
    // A hyphen variant, made in scratch room: kept with the bytes that its key reads.
    const size_t copy = copies_.size();
    copies_.append(w.bytes, w.length);
    copies_.append(simd::WINDOW_SIZE, '\0');
    out[i] = WordTable::hashed_word(key_, copies_.data() + copy, w.length, copy, true);
  }
}

void FoundWords::reject(std::string_view character, uint32_t code, std::string_view word) {
  format_(rejected_, character, code, word);
}

}  // namespace words
