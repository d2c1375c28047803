#include "analysis/word_counting.hpp"

#include "sidefiles/reject_log.hpp"

namespace analysis {

bool WordCounting::accept(std::string_view word) const {
  return !sidefiles::is_forbidden(forbidden_, word);
}

void WordCounting::apply(const words::FoundWords& found) {
  table_.register_hashed_words(found.text(), found.copies(), found.candidates().data(),
                               found.candidates().size(), found.key().generation, this);
  sidefiles::log_rejected_entries(reject_log_, found.rejected_entries());
}

}  // namespace analysis
