// The outcomes of extracting the words of one piece of converted text, kept in their order so
// that they can be applied later, on another thread: the candidates with their keys, and the
// rejected words. Candidates point into the piece's text, which must outlive them, or into
// copies held here; every one of them has the 64 readable bytes that register_words asks for.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "words/word_sink.hpp"
#include "words/word_table.hpp"

namespace words {

class FoundWords final : public WordSink {
 public:
  struct Rejected {
    std::string_view character;
    uint32_t code;
    std::string_view word;
  };

  // Forgets what was found (keeping the room for it) before the words of `text`, the bytes
  // that the candidates of the piece point into, and its padding, are recorded.
  void clear(std::string_view text);

  void count(const WordSpan* words, size_t n) override;
  void reject(std::string_view character, uint32_t code, std::string_view word) override;

  const std::vector<KeyedWord>& candidates() const { return candidates_; }
  size_t rejected_count() const { return rejected_.size(); }
  Rejected rejected(size_t i) const;

 private:
  // Copies a word that does not stand in the text, with its readable bytes after it.
  const char* keep(const WordSpan& word);

  const char* text_ = nullptr;
  size_t text_size_ = 0;
  std::vector<KeyedWord> candidates_;
  // Copies of words, in chunks that never move.
  std::vector<std::unique_ptr<char[]>> chunks_;
  size_t chunk_ = 0;  // the chunk being filled
  size_t used_ = 0;   // of it
  struct RejectedAt {
    size_t character;
    size_t character_length;
    uint32_t code;
    size_t word;
    size_t word_length;
  };
  std::string rejected_bytes_;
  std::vector<RejectedAt> rejected_;
};

}  // namespace words
