#include "words/numbered_counts.hpp"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <new>
#include <stdexcept>
#include <utility>

namespace words {

namespace {

constexpr size_t POSITION_AHEAD = 16;
constexpr size_t RECORD_AHEAD = 6;

template <class T>
std::unique_ptr<T[], void (*)(void*)> zeroed_array(size_t count) {
  // Zeroed by the system and backed only where it is written.
  void* p = std::calloc(count, sizeof(T));
  if (p == nullptr) throw std::bad_alloc();
  return {static_cast<T*>(p), std::free};
}

// Writes the zero that stands there already into every page of the bytes, so that the system
// backs them now.
void back_pages(void* start, size_t bytes) {
  volatile char* const p = static_cast<char*>(start);
  for (size_t at = 0; at < bytes; at += 4096) p[at] = 0;
}

}  // namespace

NumberedCounts::NumberedCounts(int64_t capacity, uint32_t number_limit, uint64_t count_limit)
    : capacity_(static_cast<size_t>(capacity)),
      number_limit_(number_limit),
      count_limit_(count_limit),
      records_(zeroed_array<uint64_t>(capacity_ + 1)),
      position_of_(zeroed_array<uint32_t>(size_t{number_limit} + 1)) {
  if (number_limit >= FIXED_MARK) throw std::length_error("word numbers beyond their field");
  // The guard: the greatest count below 2^63, and the spare number past the limit.
  records_[0] = ((~uint64_t{0} >> 1) & ~NUMBER_MASK) | number_limit;
}

void NumberedCounts::back_early(size_t words) {
  back_pages(records_.get(), (std::min(words, capacity_) + 1) * sizeof(uint64_t));
  back_pages(position_of_.get(), std::min<size_t>(words, number_limit_) * sizeof(uint32_t));
}

void NumberedCounts::add(uint32_t number) {
  if (size_ >= capacity_) {
    overflowed_ = true;
    return;
  }
  ++size_;
  records_[size_] = uint64_t{1} << NUMBER_BITS | number;
  position_of_[number] = static_cast<uint32_t>(size_);
}

void NumberedCounts::count(const uint32_t* numbers, size_t n) {
  size_t i = 0;
  if (!wide_) {
    // Every count is at most the registrations so far, so a batch that cannot take any count to
    // the limit needs no test of it.
    const bool within_limit = registered_ + n < count_limit_;
    registered_ += n;
    if (within_limit) {
      count_packed<false>(numbers, n);
      return;
    }
    i = count_packed<true>(numbers, n);
    // The registration that did not fit is counted again on the wide records.
    if (i < n) go_wide();
  }
  for (; i < n; ++i) count_wide(numbers[i]);
}

// Kept out of its callers: inlined into a long function, the loop loses its registers to the
// stack.
template <bool CHECKED, bool GUARDED>
[[gnu::noinline]] size_t NumberedCounts::count_packed(const uint32_t* numbers, size_t n,
                                                      const Unfixed* inserts, size_t insert_count) {
  uint64_t* const records = records_.get();
  uint32_t* const position_of = position_of_.get();
  // The first record whose count is too great for packing.
  const uint64_t limit_record = count_limit_ << NUMBER_BITS;
  // One registration; false when its count no longer fits a record.
  const auto step = [&](uint32_t number) {
    const uint32_t p = position_of[number];
    if (p == 0) [[unlikely]] {
      add(number);
      return true;
    }
    const uint64_t raised = records[p] + (uint64_t{1} << NUMBER_BITS);
    if (CHECKED && raised >= limit_record) [[unlikely]]
      return false;
    const uint64_t before = records[p - 1];
    // The count is greater than the one before exactly when the record is greater than any
    // record of that count: the difference is negative, and its sign spread over all bits is
    // the mask that exchanges the two (records stay below 2^63). A mask rather than a branch,
    // which a move in three would mispredict.
    const uint64_t mask =
        static_cast<uint64_t>(static_cast<int64_t>((before | NUMBER_MASK) - raised) >> 63);
    if (GUARDED && (before & mask & FIXED_MARK) != 0) [[unlikely]]
      return false;
    const uint64_t exchange = (raised ^ before) & mask;
    records[p] = raised ^ exchange;
    records[p - 1] = before ^ exchange;
    // The mask as a 32-bit number is -1 for a move.
    position_of[number] = p + static_cast<uint32_t>(mask);
    position_of[before & NUMBER_OF] = p - 1 - static_cast<uint32_t>(mask);
    return true;
  };
  // The position of a word some places ahead, and then its record, are requested from memory
  // early, so that the loads of several registrations overlap. Without the test of the limit,
  // two registrations a round, which saves the loop's own work; the loop without a check of
  // how far ahead the numbers go first, the last ones after it.
  // The inserted numbers come between the segments of `numbers` and are not asked ahead.
  constexpr size_t ROUND = CHECKED ? 1 : 2;
  const size_t checked_from = n > POSITION_AHEAD + ROUND ? n - POSITION_AHEAD - ROUND : 0;
  size_t i = 0;
  for (size_t u = 0;; ++u) {
    const size_t end = u < insert_count ? inserts[u].others_before : n;
    const size_t rounds_end = std::min(end >= ROUND ? end - ROUND + 1 : 0, checked_from);
    for (; i < rounds_end; i += ROUND) {
      for (size_t k = 0; k < ROUND; ++k) {
        __builtin_prefetch(position_of + numbers[i + k + POSITION_AHEAD]);
        __builtin_prefetch(records + position_of[numbers[i + k + RECORD_AHEAD]]);
      }
      for (size_t k = 0; k < ROUND; ++k)
        if (!step(numbers[i + k])) return i + k + u;
    }
    for (; i < end; ++i) {
      if (i + RECORD_AHEAD < n)
        __builtin_prefetch(records + position_of[numbers[i + RECORD_AHEAD]]);
      if (!step(numbers[i])) return i + u;
    }
    if (u == insert_count) return n + u;
    if (!step(inserts[u].number)) return i + u;
  }
}

void NumberedCounts::count_split(const uint32_t* numbers, size_t n, const TopSplit& split) {
  if (!split.used() || wide_ || registered_ + n >= count_limit_) {
    count(numbers, n);
    return;
  }
  std::array<uint8_t, TopWords::MAX> fixed{};
  if (fix_top_words(split, n, fixed) == 0) {
    count(numbers, n);
    return;
  }
  uint64_t* const records = records_.get();
  uint32_t* const position_of = position_of_.get();
  const TopWords& top = split.top();
  collect_unfixed(split, fixed);
  // Adds the registrations of the fixed word of rank r that were summed, and takes its mark.
  const auto add_sum = [&](size_t r, uint64_t times) {
    uint64_t& record = records[position_of[top.numbers[r]]];
    record = (record + (times << NUMBER_BITS)) & ~FIXED_MARK;
    summed_ += static_cast<int64_t>(times);
  };
  const uint32_t* const others = split.others();
  const size_t others_size = split.others_size();
  registered_ += n;
  // The others, with the registrations of the top words that are not fixed among them.
  const size_t replayed = others_size + unfixed_.size();
  const size_t counted =
      count_packed<false, true>(others, others_size, unfixed_.data(), unfixed_.size());
  if (counted == replayed) {
    for (size_t r = 0; r < top.size; ++r)
      if (fixed[r] != 0) add_sum(r, split.times(r));
    return;
  }
  // A word would pass a fixed one, whose count here is that before the block: it may not
  // against the true count. The fixed words' registrations before that word count now, and the
  // numbers one by one from that word on.
  size_t inserted = 0;
  while (inserted < unfixed_.size() && unfixed_[inserted].others_before + inserted < counted)
    ++inserted;
  const size_t others_before = counted - inserted;
  const bool at_insert =
      inserted < unfixed_.size() && unfixed_[inserted].others_before + inserted == counted;
  // The registrations of top words before it: each word's marks are in the order of the text.
  size_t tops_before = 0;
  for (size_t r = 0; r < top.size; ++r) {
    const TopSplit::Mark* const begin = split.marks_begin(r);
    const TopSplit::Mark* const end = split.marks_end(r);
    const TopSplit::Mark* const first_after =
        at_insert ? std::partition_point(begin, end,
                                         [&](const TopSplit::Mark& m) {
                                           return m.tops_before < unfixed_[inserted].tops_before;
                                         })
                  : std::partition_point(begin, end, [&](const TopSplit::Mark& m) {
                      return m.others_before <= others_before;
                    });
    const auto before = static_cast<uint64_t>(first_after - begin);
    tops_before += before;
    if (fixed[r] != 0) add_sum(r, before);
  }
  const size_t at = others_before + tops_before;
  registered_ -= n - at;
  count(numbers + at, n - at);
}

size_t NumberedCounts::fix_top_words(const TopSplit& split, size_t n,
                                     std::array<uint8_t, TopWords::MAX>& fixed) {
  // How far down it looks for words that could pass it.
  constexpr uint32_t DOWN = 4;
  uint64_t* const records = records_.get();
  const uint32_t* const position_of = position_of_.get();
  const TopWords& top = split.top();
  const auto count = [&](size_t p) { return records[p] >> NUMBER_BITS; };
  // What a word below may come in the block, as a guess: twice its share of the counts so far.
  const double share = 2.0 * static_cast<double>(n) / static_cast<double>(registered_ + 1);
  size_t fixed_words = 0;
  for (size_t r = 0; r < top.size; ++r) {
    const uint32_t times = split.times(r);
    if (times == 0) continue;
    const uint32_t p = position_of[top.numbers[r]];
    const uint64_t reaches = count(p) + times;
    // Upward, for sure: the words between this one and the fixed word above it (or the start of
    // the table) move only among themselves, so the least of their counts only grows; while the
    // word's count stays at most that, it never passes the word before it.
    bool stays = p != 0;
    for (uint32_t q = p - 1; stays; --q) {
      if (q == 0 || (count(q) >= reaches && (records[q] & FIXED_MARK) != 0)) break;
      stays = count(q) >= reaches && p - q < KEPT_WITHIN;
    }
    // Downward, likely: a word below that could reach its count would pass it, and the block
    // would be counted one by one from there.
    for (uint32_t d = 1; stays && d <= DOWN && p + d <= size_; ++d) {
      const uint64_t below = records[p + d];
      if ((below & FIXED_MARK) != 0) break;
      const uint64_t may_come =
          static_cast<uint64_t>(share * static_cast<double>(below >> NUMBER_BITS)) + 2;
      stays = (below >> NUMBER_BITS) + may_come <= count(p);
    }
    if (stays) {
      records[p] |= FIXED_MARK;
      fixed[r] = 1;
      ++fixed_words;
    }
  }
  return fixed_words;
}

void NumberedCounts::collect_unfixed(const TopSplit& split,
                                     const std::array<uint8_t, TopWords::MAX>& fixed) {
  // The registrations of a few top words in a block, each word's in their order already: the
  // first of the words' next ones, one after the other.
  const TopWords& top = split.top();
  std::vector<NextUnfixed>& next = unfixed_next_;
  next.clear();
  size_t total = 0;
  for (size_t r = 0; r < top.size; ++r) {
    if (fixed[r] != 0 || split.times(r) == 0) continue;
    const TopSplit::Mark* const first = split.marks_begin(r);
    next.push_back(NextUnfixed{first, split.marks_end(r), top.numbers[r], first->tops_before});
    total += split.times(r);
  }
  unfixed_.resize(total);
  for (Unfixed& u : unfixed_) {
    size_t first = 0;
    for (size_t k = 1; k < next.size(); ++k)
      if (next[k].tops_before < next[first].tops_before) first = k;
    NextUnfixed& from = next[first];
    u = Unfixed{from.tops_before, from.at->others_before, from.number};
    if (++from.at == from.end) {
      from = next.back();
      next.pop_back();
    } else {
      from.tops_before = from.at->tops_before;
    }
  }
}

void NumberedCounts::settled_top(TopWords& top, size_t block) const {
  top.size = 0;
  if (wide_ || size_ == 0 || block == 0) return;
  // The words in a row too rare to be worth a sum after which the look ends: counts are about
  // in order, and the frequent words stand first.
  constexpr size_t RARE_IN_A_ROW = 16;
  const uint64_t* const records = records_.get();
  const auto count = [&](size_t p) { return records[p] >> NUMBER_BITS; };
  // A word that comes less than twice a block saves nothing as a sum.
  const uint64_t frequent_from = 2 * (registered_ + 1) / block + 1;
  // What a word may come in a block, with room: six times its share, and a few; the share in
  // 32-bit fractions (at most 6 * block * 2^32 for counts that are at most the registrations).
  const uint64_t room = (uint64_t{6} * block << 32) / (registered_ + 1);
  const auto may_come = [&](uint64_t c) { return (c * room >> 32) + 16; };
  uint64_t least_above = UINT64_MAX;  // since the last top word, or the start
  size_t last = 0;
  size_t rare = 0;
  for (size_t p = 1; p <= size_ && top.size < TopWords::MAX && rare < RARE_IN_A_ROW; ++p) {
    const uint64_t c = count(p);
    const bool frequent = c >= frequent_from;
    rare = frequent ? 0 : rare + 1;
    const auto number = static_cast<uint32_t>(records[p] & NUMBER_OF);
    const bool top_word = frequent && number < TopWords::NUMBER_BOUND && p - last <= KEPT_WITHIN &&
                          c + may_come(c) <= least_above &&
                          (p == size_ || count(p + 1) + may_come(count(p + 1)) <= c);
    if (top_word) {
      top.numbers[top.size++] = number;
      last = p;
      least_above = c;
    } else {
      least_above = std::min(least_above, c);
    }
  }
}

void NumberedCounts::go_wide() {
  wide_ = true;
  wide_counts_.assign(size_ + 1, 0);
  wide_numbers_.assign(size_ + 1, 0);
  wide_position_of_.assign(size_t{number_limit_} + 1, 0);
  for (size_t p = 1; p <= size_; ++p) {
    wide_counts_[p] = static_cast<int64_t>(records_[p] >> NUMBER_BITS);
    wide_numbers_[p] = static_cast<uint32_t>(records_[p] & NUMBER_MASK);
    wide_position_of_[wide_numbers_[p]] = static_cast<uint32_t>(p);
  }
  records_.reset();
  position_of_.reset();
}

void NumberedCounts::count_wide(uint32_t number) {
  const uint32_t p = wide_position_of_[number];
  if (p == 0) {
    if (size_ >= capacity_) {
      overflowed_ = true;
      return;
    }
    ++size_;
    wide_counts_.push_back(1);
    wide_numbers_.push_back(number);
    wide_position_of_[number] = static_cast<uint32_t>(size_);
    return;
  }
  const int64_t count = ++wide_counts_[p];
  if (p == 1 || count <= wide_counts_[p - 1]) return;
  std::swap(wide_counts_[p], wide_counts_[p - 1]);
  std::swap(wide_numbers_[p], wide_numbers_[p - 1]);
  wide_position_of_[wide_numbers_[p]] = p;
  wide_position_of_[number] = p - 1;
}

uint32_t NumberedCounts::number_at(int64_t position) const {
  const auto p = static_cast<size_t>(position);
  return wide_ ? wide_numbers_[p] : static_cast<uint32_t>(records_[p] & NUMBER_MASK);
}

int64_t NumberedCounts::count_at(int64_t position) const {
  const auto p = static_cast<size_t>(position);
  return wide_ ? wide_counts_[p] : static_cast<int64_t>(records_[p] >> NUMBER_BITS);
}

}  // namespace words
