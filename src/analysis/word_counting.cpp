#include "analysis/word_counting.hpp"

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <new>
#include <vector>

#include "sidefiles/reject_log.hpp"
#include "text/spare_thread.hpp"

namespace analysis {

namespace {

// Distance in positions between requesting data and using it. The last pass requests the
// string_view at twice this distance, because its pointer must be read before the bytes it points
// to can be requested.
constexpr size_t FILL_AHEAD = 16;
// Each thread fills at least this many words, so that the table of a short text, a few
// thousand words, is filled on this thread alone.
constexpr size_t WORDS_PER_FILLING_THREAD = 16384;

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
  // A word that is not to be counted leaves no trace, while one without room marks the counts as
  // overflowed.
  if (number == words::SharedIndex::NOT_COUNTED) return;
  if (number == words::SharedIndex::NO_ROOM) {
    counts_->note_overflow();
    return;
  }
  counts_->count(&number, 1);
}

void WordCounting::entry_comes() {
  if (!before_first_entry_) return;
  // The callback is moved out and the member cleared before the call, so an entry logged from
  // within ready() cannot run it again. The explicit nullptr is needed because a moved-from
  // std::function may still hold something.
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

void WordCounting::apply(const words::FoundWords& found, const words::TopSplit& split) {
  for (const words::WordPart& part : found.parts_before()) add_word_part(part);
  const uint32_t* numbers = found.numbers().data();
  if (split.used()) {
    counts_->count_split(numbers, found.numbers().size(), split);
  } else {
    // An unresolved word occupies an index among the numbers, which the bulk counts must skip.
    // With 10 numbers and unresolved words at 3 and 7, the runs 0-2, 4-6 and 8-9 are counted in
    // bulk and the two words in between, which keeps the text order. The entries must ascend by
    // `at`, or the unsigned u.at - at would wrap around.
    size_t at = 0;
    for (const words::SharedIndex::Unresolved& u : found.unresolved()) {
      counts_->count(numbers + at, u.at - at);
      count_unresolved(found.candidate(u.word));
      at = u.at + 1;
    }
    counts_->count(numbers + at, found.numbers().size() - at);
  }
  if (!found.rejected_entries().empty()) {
    entry_comes();
    sidefiles::log_rejected_entries(reject_log_, found.rejected_entries());
  }
  for (const words::WordPart& part : found.parts_after()) add_word_part(part);
}

void fill_counted_table(const words::NumberedCounts& counts, const words::SharedIndex& index,
                        words::WordTable& table, int threads) {
  const auto n = static_cast<size_t>(counts.size());
  const size_t parts = std::clamp<size_t>(n / WORDS_PER_FILLING_THREAD, 1,
                                          static_cast<size_t>(std::max(threads, 1)));
  // Only the numbers counted are read, and the index places every one of them: the array is
  // not zeroed first, which on this thread alone would back all of its pages.
  const size_t numbers = std::max<size_t>(index.number_count(), 1);
  const std::unique_ptr<std::string_view[], void (*)(void*)> words(
      static_cast<std::string_view*>(std::malloc(numbers * sizeof(std::string_view))), std::free);
  if (!words) throw std::bad_alloc();
  const size_t slots = index.slot_count();
  text::run_parts(parts, [&](size_t k) {
    index.place_words_by_number(words.get(), slots * k / parts, slots * (k + 1) / parts);
  });
  // The words are read in the order of the positions, which is no order of the numbers, and
  // their bytes were written by the workers: each is requested some positions ahead.
  const auto word_at = [&](size_t p) -> const std::string_view& {
    return words[counts.number_at(static_cast<int64_t>(p))];
  };
  // Part k fills the positions from first_of(k) to before first_of(k+1), its bytes from
  // bytes_before[k] on.
  const auto first_of = [&](size_t k) { return 1 + n * k / parts; };
  std::vector<size_t> bytes_before(parts + 1);
  text::run_parts(parts, [&](size_t k) {
    const size_t end = first_of(k + 1);
    size_t bytes = 0;
    for (size_t p = first_of(k); p < end; ++p) {
      if (p + FILL_AHEAD < end) __builtin_prefetch(&word_at(p + FILL_AHEAD));
      bytes += words::padded_length(word_at(p).size());
    }
    bytes_before[k + 1] = bytes;
  });
  for (size_t k = 0; k < parts; ++k) bytes_before[k + 1] += bytes_before[k];
  table.make_room_counted(n, bytes_before[parts]);
  text::run_parts(parts, [&](size_t k) {
    const size_t end = first_of(k + 1);
    size_t offset = bytes_before[k];
    for (size_t p = first_of(k); p < end; ++p) {
      if (p + 2 * FILL_AHEAD < end) __builtin_prefetch(&word_at(p + 2 * FILL_AHEAD));
      if (p + FILL_AHEAD < end) __builtin_prefetch(word_at(p + FILL_AHEAD).data());
      const std::string_view word = word_at(p);
      table.set_counted(p - 1, offset, word, counts.count_at(static_cast<int64_t>(p)));
      offset += words::padded_length(word.size());
    }
  });
  if (counts.overflowed()) table.note_overflow();
}

}  // namespace analysis
