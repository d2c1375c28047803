#include "words/found_words.hpp"

#include <cstring>

namespace words {

void FoundWords::clear(std::string_view text, const IndexKey& key) {
  key_ = key;
  text_ = text.data();
  text_size_ = text.size();
  candidates_.clear();
  numbers_.clear();
  unresolved_.clear();
  copies_.clear();
  rejected_.clear();
  parts_before_.clear();
  parts_after_.clear();
}

void FoundWords::count(const WordSpan* words, size_t n) {
  const size_t at = candidates_.size();
  candidates_.resize(at + n);
  HashedWord* out = candidates_.data() + at;
  const auto text = reinterpret_cast<uintptr_t>(text_);
  // Hyphen variants, made in scratch room, are copied back to back (without the padding of
  // their own that would make the copies many times the block's text) and hashed once the
  // padding after the last makes the bytes that their keys read readable.
  std::string& copies = copies_.open();
  bool copied = false;
  for (size_t i = 0; i < n; ++i) {
    const WordSpan& w = words[i];
    const uintptr_t offset = reinterpret_cast<uintptr_t>(w.bytes) - text;
    if (offset < text_size_) {
      out[i] = WordTable::hashed_word(key_.key, w.bytes, w.length, offset, false);
      continue;
    }
    out[i].place = word_place(copies.size(), true, w.length);
    copies.append(w.bytes, w.length);
    copied = true;
  }
  copies_.seal();
  if (!copied) return;
  for (size_t i = 0; i < n; ++i) {
    if (!place_in_second(out[i].place)) continue;
    const size_t copy = place_offset(out[i].place);
    out[i] = WordTable::hashed_word(key_.key, copies_.data() + copy, place_length(out[i].place),
                                    copy, true);
  }
}

IndexKey FoundWords::resolve(SharedIndex::Inserter& inserter) {
  numbers_.clear();
  unresolved_.clear();
  return inserter.resolve(text_, copies(), candidates_.data(), candidates_.size(), key_, numbers_,
                          unresolved_);
}

void FoundWords::add_word_part(const WordPart& part) {
  const bool before = candidates_.empty() && rejected_.empty() && parts_after_.empty();
  (before ? parts_before_ : parts_after_).push_back(part);
}

void FoundWords::reject(std::string_view character, uint32_t code, std::string_view word) {
  format_(rejected_, character, code, word);
}

}  // namespace words
