// What the analysis does with the outcomes of word extraction: candidates are counted in the
// word table, a new one only when the forbidden list does not hold it; rejected words go to the
// rejected-character log.
#pragma once

#include <functional>

#include "sidefiles/forbidden_list.hpp"
#include "text/text_file.hpp"
#include "words/found_words.hpp"
#include "words/long_word.hpp"
#include "words/word_sink.hpp"
#include "words/word_table.hpp"

namespace analysis {

class WordCounting final : public words::WordSink, private words::NewWordFilter {
 public:
  // `nonumber`: a word with a digit is no candidate (for the words that come in parts).
  WordCounting(words::WordTable& table, const sidefiles::ForbiddenList& forbidden,
               text::TextFile& reject_log, bool nonumber)
      : table_(table), forbidden_(forbidden), reject_log_(reject_log), nonumber_(nonumber) {}

  void count(const words::WordSpan* words, size_t n) override;
  void reject(std::string_view character, uint32_t code, std::string_view word) override;
  void reject_long(std::string_view character, uint32_t code,
                   const words::WordBytes& word) override;
  void add_word_part(const words::WordPart& part) override;
  // What extraction found elsewhere, as if it had come here: the candidates, then the rejected
  // words (the table and the log are apart, so only the order within each matters).
  void apply(const words::FoundWords& found);
  // `ready` is called once, before the first rejected word is logged (so that the log can be
  // opened only when it is needed at last).
  void before_first_entry(std::function<void()> ready) { before_first_entry_ = std::move(ready); }

 private:
  bool accept(std::string_view word) const override;
  void entry_comes();

  words::WordTable& table_;
  const sidefiles::ForbiddenList& forbidden_;
  text::TextFile& reject_log_;
  const bool nonumber_;
  words::LongWord long_word_;
  std::function<void()> before_first_entry_;
};

}  // namespace analysis
