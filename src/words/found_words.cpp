#include "words/found_words.hpp"

#include <cstring>

namespace words {

namespace {

// A word's bytes and the readable bytes after them.
constexpr size_t WORD_ROOM = 64 + 64;
constexpr size_t CHUNK_SIZE = 1 << 14;

}  // namespace

void FoundWords::clear(std::string_view text) {
  text_ = text.data();
  text_size_ = text.size();
  candidates_.clear();
  chunk_ = 0;
  used_ = 0;
  rejected_bytes_.clear();
  rejected_.clear();
}

const char* FoundWords::keep(const WordSpan& word) {
  if (chunks_.empty() || used_ + WORD_ROOM > CHUNK_SIZE) {
    if (!chunks_.empty()) ++chunk_;
    if (chunk_ == chunks_.size()) chunks_.push_back(std::make_unique<char[]>(CHUNK_SIZE));
    used_ = 0;
  }
  char* copy = chunks_[chunk_].get() + used_;
  std::memcpy(copy, word.bytes, word.length);
  std::memset(copy + word.length, 0, WORD_ROOM - word.length);
  used_ += word.length + 64;
  return copy;
}

void FoundWords::count(const WordSpan* words, size_t n) {
  const size_t at = candidates_.size();
  candidates_.resize(at + n);
  KeyedWord* out = candidates_.data() + at;
  for (size_t i = 0; i < n; ++i) {
    WordSpan span = words[i];
    // Words of the text stay where they are; hyphen variants are made in scratch room.
    if (reinterpret_cast<uintptr_t>(span.bytes) - reinterpret_cast<uintptr_t>(text_) >=
        text_size_) {
      span.bytes = keep(span);
    }
    out[i] = keyed_word(span);
  }
}

void FoundWords::reject(std::string_view character, uint32_t code, std::string_view word) {
  const size_t at = rejected_bytes_.size();
  rejected_bytes_.append(character);
  rejected_bytes_.append(word);
  rejected_.push_back({at, character.size(), code, at + character.size(), word.size()});
}

FoundWords::Rejected FoundWords::rejected(size_t i) const {
  const RejectedAt& r = rejected_[i];
  const std::string_view bytes(rejected_bytes_);
  return {bytes.substr(r.character, r.character_length), r.code,
          bytes.substr(r.word, r.word_length)};
}

}  // namespace words
