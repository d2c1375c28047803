/*
 * Hands words to the word table and refused ones to the reject log, with the same forbidden list
 * behind both ways of registering.
 */
#include "driver/word_counting.hpp"

#include "sidefiles/reject_log.hpp"

namespace driver {

namespace {

// The list arrives as an untyped pointer beside the function, so whoever passes not_forbidden must
// pass the address of a ForbiddenList with it; the cast checks nothing.
bool not_forbidden(const void* list, std::string_view word) {
  return !sidefiles::is_forbidden(*static_cast<const sidefiles::ForbiddenList*>(list), word);
}

}  // namespace

void WordCounting::count(const words::WordSpan* words, size_t n) {
  words::register_words(table_, words, n, not_forbidden, &forbidden_);
}

void WordCounting::reject(std::string_view character, uint32_t code, std::string_view word) {
  sidefiles::log_rejected_word(reject_log_, character, code, word);
}

void WordCounting::apply(const words::FoundWords& found) {
  words::register_hashed_words(table_, found.text(), found.copies(), found.candidates().data(),
                               found.candidates().size(), not_forbidden, &forbidden_);
  sidefiles::log_rejected_entries(reject_log_, found.rejected_entries());
}

}  // namespace driver
