#include "analysis/word_counting.hpp"

#include "sidefiles/reject_log.hpp"

namespace analysis {

namespace {

constexpr int64_t FILL_AHEAD = 16;

}  // namespace

bool ForbiddenFilter::accept(std::string_view word) const {
  return !sidefiles::is_forbidden(list_, word);
}

void WordCounting::count(const words::WordSpan* words, size_t n) {
  if (table_ != nullptr) {
    table_->register_words(words, n, &filter_);
    return;
  }
  for (size_t i = 0; i < n; ++i)
    count_unresolved(std::string_view(words[i].bytes, words[i].length));
}

void WordCounting::count_unresolved(std::string_view word) {
  const uint32_t number = inserter_->resolve_new(word.data(), word.size(), counts_->has_room());
  if (number == words::SharedIndex::NOT_COUNTED) return;
  if (number == words::SharedIndex::NO_ROOM) {
    counts_->note_overflow();
    return;
  }
  counts_->count(&number, 1);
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
  const uint32_t* numbers = found.numbers().data();
  size_t at = 0;
  for (const words::SharedIndex::Unresolved& u : found.unresolved()) {
    counts_->count(numbers + at, u.at - at);
    count_unresolved(found.candidate(u.word));
    at = u.at + 1;
  }
  counts_->count(numbers + at, found.numbers().size() - at);
  if (!found.rejected_entries().empty()) {
    entry_comes();
    sidefiles::log_rejected_entries(reject_log_, found.rejected_entries());
  }
  for (const words::WordPart& part : found.parts_after()) add_word_part(part);
}

void fill_counted_table(const words::NumberedCounts& counts, const words::SharedIndex& index,
                        words::WordTable& table) {
  const std::vector<std::string_view> words = index.words_by_number();
  const int64_t n = counts.size();
  // The words are read in the order of the positions, which is no order of the numbers, and
  // their bytes were written by the workers: each is requested some positions ahead.
  const auto word_at = [&](int64_t p) -> const std::string_view& {
    return words[counts.number_at(p)];
  };
  size_t bytes = 0;
  for (int64_t p = 1; p <= n; ++p) {
    if (p + FILL_AHEAD <= n) __builtin_prefetch(&word_at(p + FILL_AHEAD));
    bytes += word_at(p).size();
  }
  table.reserve_counted(static_cast<size_t>(n), bytes);
  for (int64_t p = 1; p <= n; ++p) {
    if (p + 2 * FILL_AHEAD <= n) __builtin_prefetch(&word_at(p + 2 * FILL_AHEAD));
    if (p + FILL_AHEAD <= n) __builtin_prefetch(word_at(p + FILL_AHEAD).data());
    table.append_counted(word_at(p), counts.count_at(p));
  }
  if (counts.overflowed()) table.note_overflow();
}

}  // namespace analysis
