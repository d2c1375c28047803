// Where word extraction puts its two outcomes, in the order of the text: candidates to count,
// and words dropped for a disallowed character.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "words/word_span.hpp"

namespace words {

class WordSink {
 public:
  virtual ~WordSink() = default;
  // `words` as word_span.hpp hands them on.
  virtual void count(const WordSpan* words, size_t n) = 0;
  // `character` is the disallowed character nearest the end of `word`, as it stands in the word
  // (one byte, or a whole UTF-8 or decoded character); `code` its value.
  virtual void reject(std::string_view character, uint32_t code, std::string_view word) = 0;
};

}  // namespace words
