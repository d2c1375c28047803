// What the analysis does with the outcomes of word extraction: candidates are counted in text
// order, a new one only when the forbidden list does not hold it; rejected words go to the
// rejected-character log. One thread counts in the word table itself; with several workers,
// which turn the candidates into word numbers, the counting thread counts the numbers.
#pragma once

#include <functional>
#include <optional>

#include "sidefiles/forbidden_list.hpp"
#include "text/text_file.hpp"
#include "words/found_words.hpp"
#include "words/long_word.hpp"
#include "words/numbered_counts.hpp"
#include "words/shared_index.hpp"
#include "words/top_words.hpp"
#include "words/word_sink.hpp"
#include "words/word_table.hpp"

namespace analysis {

// New words are refused when the forbidden list holds them; asked on any thread.
class ForbiddenFilter final : public words::NewWordFilter {
 public:
  explicit ForbiddenFilter(const sidefiles::ForbiddenList& list) : list_(list) {}
  bool accept(std::string_view word) const override;

 private:
  const sidefiles::ForbiddenList& list_;
};

class WordCounting final : public words::WordSink {
 public:
  // Counting in `table`. `nonumber`: a word with a digit is no candidate (for the words that
  // come in parts).
  WordCounting(words::WordTable& table, const sidefiles::ForbiddenList& forbidden,
               text::TextFile& reject_log, bool nonumber)
      : table_(&table), filter_(forbidden), reject_log_(reject_log), nonumber_(nonumber) {}
  // Counting the numbers of `index` in `counts`; the index refuses words as `forbidden` says.
  WordCounting(words::SharedIndex& index, words::NumberedCounts& counts,
               const sidefiles::ForbiddenList& forbidden, text::TextFile& reject_log, bool nonumber)
      : filter_(forbidden),
        reject_log_(reject_log),
        nonumber_(nonumber),
        counts_(&counts),
        inserter_(std::in_place, index, true) {}

  void count(const words::WordSpan* words, size_t n) override;
  void reject(std::string_view character, uint32_t code, std::string_view word) override;
  void reject_long(std::string_view character, uint32_t code,
                   const words::WordBytes& word) override;
  void add_word_part(const words::WordPart& part) override;
  // What a worker found and resolved into numbers, as if it had come here: the candidates,
  // then the rejected words (the counts and the log are apart, so only the order within each
  // matters).
  // `split`: of found's numbers, or unused (always, when some are unresolved).
  // REQUIRES: counting numbers.
  void apply(const words::FoundWords& found, const words::TopSplit& split);
  // `ready` is called once, before the first rejected word is logged (so that the log can be
  // opened only when it is needed at last).
  void before_first_entry(std::function<void()> ready) { before_first_entry_ = std::move(ready); }

 private:
  // A word that the workers did not turn into a number.
  void count_unresolved(std::string_view word);
  void entry_comes();

  words::WordTable* table_ = nullptr;
  ForbiddenFilter filter_;
  text::TextFile& reject_log_;
  const bool nonumber_;
  words::LongWord long_word_;
  words::NumberedCounts* counts_ = nullptr;
  std::optional<words::SharedIndex::Inserter> inserter_;
  std::function<void()> before_first_entry_;
};

// The table of what `counts` counted, with the words of `index`, on up to `threads` threads.
// REQUIRES: `table` empty.
void fill_counted_table(const words::NumberedCounts& counts, const words::SharedIndex& index,
                        words::WordTable& table, int threads);

}  // namespace analysis
