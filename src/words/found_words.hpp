// The outcomes of extracting the words of one piece of converted text, kept in their order so
// that they can be applied later, on another thread: the candidates with the hashes of their
// keys, and the rejected words as the entries that a formatter makes of them. Candidates stand
// in the piece's text, which must outlive them, or in copies held here.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "simd/padded_text.hpp"
#include "words/shared_index.hpp"
#include "words/word_hash.hpp"
#include "words/word_sink.hpp"
#include "words/word_table.hpp"

namespace words {

class FoundWords final : public WordSink {
 public:
  // Appends the entry for a rejected word to `entries`.
  using FormatRejected = void (*)(std::string& entries, std::string_view character, uint32_t code,
                                  std::string_view word);
  explicit FoundWords(FormatRejected format) : format_(format) {}

  // Forgets what was found (keeping the room for it) before the words of `text` are recorded:
  // the bytes of the piece, which its padding follows. Their hashes are made under `key`, a key
  // of the table's index.
  void clear(std::string_view text, const IndexKey& key);

  void count(const WordSpan* words, size_t n) override;
  void reject(std::string_view character, uint32_t code, std::string_view word) override;
  // Kept for the one who applies the outcomes, who examines the word over the pieces.
  void add_word_part(const WordPart& part) override;

  // Turns the candidates into word numbers through `inserter`, in their order (see
  // SharedIndex::Inserter::resolve); returns the key for the words of the next piece.
  IndexKey resolve(SharedIndex::Inserter& inserter);
  const std::vector<uint32_t>& numbers() const { return numbers_; }
  const std::vector<SharedIndex::Unresolved>& unresolved() const { return unresolved_; }
  // The bytes of candidate i.
  std::string_view candidate(size_t i) const {
    const uint64_t place = candidates_[i].place;
    return std::string_view(place_bytes(text_, copies(), place), place_length(place));
  }

  // Candidates in the text (the first range of their places) or in copies() (the second).
  const std::vector<HashedWord>& candidates() const { return candidates_; }
  const char* text() const { return text_; }
  const char* copies() const { return copies_.data(); }
  const IndexKey& key() const { return key_; }
  const std::string& rejected_entries() const { return rejected_; }
  // The parts of words that go on over the piece's ends: those that come before every other
  // outcome (the rest of a word of the piece before), and those after them. Their bytes stand
  // in the text.
  const std::vector<WordPart>& parts_before() const { return parts_before_; }
  const std::vector<WordPart>& parts_after() const { return parts_after_; }

 private:
  const FormatRejected format_;
  const char* text_ = nullptr;
  size_t text_size_ = 0;
  IndexKey key_{};
  std::vector<HashedWord> candidates_;
  std::vector<uint32_t> numbers_;
  std::vector<SharedIndex::Unresolved> unresolved_;
  simd::PaddedText copies_{'\0'};  // hyphen variants back to back
  std::string rejected_;
  std::vector<WordPart> parts_before_;
  std::vector<WordPart> parts_after_;
};

}  // namespace words
