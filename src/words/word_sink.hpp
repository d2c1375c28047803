// Where word extraction puts its two outcomes, in the order of the text: candidates to count,
// and words dropped for a disallowed character.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string_view>

#include "words/word_span.hpp"

namespace words {

// A part of a word that reaches over the end of a piece of converted text (a long word is cut
// into parts where it is read): its bytes, the disallowed character nearest their end, and
// whether the word ends with it.
struct WordPart {
  std::string_view bytes;
  bool ends = false;
  std::string_view disallowed;  // as for WordSink::reject; empty when there is none
  uint32_t code = 0;
};

// The bytes of a word too long to be held, read back in their order, a bounded piece at a time.
class WordBytes {
 public:
  virtual ~WordBytes() = default;
  // Returns 0, or an errno value when the bytes could not all be read back.
  virtual int read(const std::function<void(std::string_view)>& put) const = 0;
};

class WordSink {
 public:
  virtual ~WordSink() = default;
  // `words` as word_span.hpp hands them on.
  virtual void count(const WordSpan* words, size_t n) = 0;
  // `character` is the disallowed character nearest the end of `word`, as it stands in the word
  // (one byte, or a whole UTF-8 or decoded character); `code` its value.
  virtual void reject(std::string_view character, uint32_t code, std::string_view word) = 0;
  // The same for a word that is not held whole; by default it is gathered and rejected.
  virtual void reject_long(std::string_view character, uint32_t code, const WordBytes& word);
  // The next part of a word that goes on over pieces, in its place among the other outcomes.
  virtual void add_word_part(const WordPart& part) = 0;
};

}  // namespace words
