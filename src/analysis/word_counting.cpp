#include "analysis/word_counting.hpp"

#include "sidefiles/reject_log.hpp"

namespace analysis {

void WordCounting::count(const words::WordSpan* words, size_t n) {
  table_.register_words(words, n, this);
}

bool WordCounting::accept(std::string_view word) const {
  return !sidefiles::is_forbidden(forbidden_, word);
}

void WordCounting::entry_comes() {
  if (!before_first_entry_) return;
  const std::function<void()> ready = std::move(before_first_entry_);
  before_first_entry_ = nullptr;
  ready();
}

void WordCounting::reject(std::string_view character, uint32_t code, std::string_view word) {
  entry_comes();
  sidefiles::log_rejected_word(reject_log_, character, code, word);
}

void WordCounting::reject_long(std::string_view character, uint32_t code,
                               const words::WordBytes& word) {
  entry_comes();
  sidefiles::log_rejected_word(reject_log_, character, code,
                               [&word](const auto& put) { return word.read(put); });
}

void WordCounting::add_word_part(const words::WordPart& part) {
  long_word_.add(part, nonumber_, *this);
}

void WordCounting::apply(const words::FoundWords& found) {
  for (const words::WordPart& part : found.parts_before()) add_word_part(part);
  table_.register_found_words(found.text(), found.copies(), found.candidates().data(),
                              found.candidates().size(), found.key().generation, this);
  if (!found.rejected_entries().empty()) {
    entry_comes();
    sidefiles::log_rejected_entries(reject_log_, found.rejected_entries());
  }
  for (const words::WordPart& part : found.parts_after()) add_word_part(part);
}

}  // namespace analysis
