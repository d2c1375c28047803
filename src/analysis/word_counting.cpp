#include "analysis/word_counting.hpp"

#include "sidefiles/reject_log.hpp"

namespace analysis {

void WordCounting::count(const words::WordSpan* words, size_t n) {
  table_.register_words(words, n, this);
}

void WordCounting::reject(std::string_view character, uint32_t code, std::string_view word) {
  sidefiles::log_rejected_word(reject_log_, character, code, word);
}

bool WordCounting::accept(std::string_view word) const {
  return !sidefiles::is_forbidden(forbidden_, word);
}

void WordCounting::apply(const words::FoundWords& found) {
  table_.register_found_words(found.text(), found.copies(), found.candidates().data(),
                              found.candidates().size(), found.key().generation, this);
  sidefiles::log_rejected_entries(reject_log_, found.rejected_entries());
}

}  // namespace analysis
