// A word that comes in parts (a long line is cut inside a word that has no end in a read buffer),
// examined as a word of the text is, without being held whole. Kept as it goes is what the rules
// need: the kinds of its bytes, its last disallowed character, and its short form, the word
// without all but its last 63 hyphens, while it has at most 63 other bytes: its variants of up to
// 63 bytes are those of the word, since a variant loses the first hyphens first. Its bytes are
// kept for the rejected-character log, in memory up to a bound and beyond that in a temporary
// file without a name in the working directory, which goes with the run whatever ends it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "words/word_sink.hpp"

namespace words {

class LongWord final : public WordBytes {
 public:
  // `memory`: the bytes of a word held in memory before they go to the file.
  explicit LongWord(size_t memory = 1 << 20) : memory_(memory) {}
  LongWord(const LongWord&) = delete;
  LongWord& operator=(const LongWord&) = delete;
  ~LongWord() override;

  // Takes the next part; when it ends the word, hands on to `sink` what a word of the text with
  // all these bytes gives: the candidates among its variants, or the word as rejected.
  void add(const WordPart& part, bool nonumber, WordSink& sink);
  // The bytes of the word so far.
  int read(const std::function<void(std::string_view)>& put) const override;

 private:
  void keep(std::string_view bytes);
  void add_to_short_form(std::string_view bytes);
  void finish(bool nonumber, WordSink& sink);

  const size_t memory_;
  uint8_t classes_ = 0;  // text::byte_class of its bytes, together
  bool disallowed_ = false;
  std::string character_;  // the last disallowed character
  uint32_t code_ = 0;
  uint64_t others_ = 0;  // bytes other than hyphens, counted up to one more than a variant holds
  std::string short_form_;
  size_t short_hyphens_ = 0;
  std::string held_;  // the bytes, while they fit in memory_
  int file_ = -1;     // or there, from its start
  uint64_t in_file_ = 0;
  int file_error_ = 0;
};

}  // namespace words
