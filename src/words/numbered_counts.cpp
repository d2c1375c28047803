#include "words/numbered_counts.hpp"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <new>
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
                                                      uint32_t guard) {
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
    if (GUARDED && p == guard && mask != 0) [[unlikely]]
      return false;
    const uint64_t exchange = (raised ^ before) & mask;
    records[p] = raised ^ exchange;
    records[p - 1] = before ^ exchange;
    // The mask as a 32-bit number is -1 for a move.
    position_of[number] = p + static_cast<uint32_t>(mask);
    position_of[before & NUMBER_MASK] = p - 1 - static_cast<uint32_t>(mask);
    return true;
  };
  // The position of a word some places ahead, and then its record, are requested from memory
  // early, so that the loads of several registrations overlap. Without the test of the limit,
  // two registrations a round, which saves the loop's own work; the loop without a check of
  // how far ahead the numbers go first, the last ones after it.
  constexpr size_t ROUND = CHECKED ? 1 : 2;
  const size_t checked_from = n > POSITION_AHEAD + ROUND ? n - POSITION_AHEAD - ROUND : 0;
  size_t i = 0;
  for (; i < checked_from; i += ROUND) {
    for (size_t k = 0; k < ROUND; ++k) {
      __builtin_prefetch(position_of + numbers[i + k + POSITION_AHEAD]);
      __builtin_prefetch(records + position_of[numbers[i + k + RECORD_AHEAD]]);
    }
    for (size_t k = 0; k < ROUND; ++k)
      if (!step(numbers[i + k])) return i + k;
  }
  for (; i < n; ++i) {
    if (i + RECORD_AHEAD < n) __builtin_prefetch(records + position_of[numbers[i + RECORD_AHEAD]]);
    if (!step(numbers[i])) return i;
  }
  return n;
}

void NumberedCounts::count_split(const uint32_t* numbers, size_t n, const TopSplit& split) {
  const TopWords& top = split.top();
  const size_t k = top.size;
  if (k == 0 || wide_ || size_ < k || registered_ + n >= count_limit_) {
    count(numbers, n);
    return;
  }
  uint64_t* const records = records_.get();
  uint32_t* const position_of = position_of_.get();
  // The top words must stand at positions 1 to k, in any order, and no one of them may come
  // so often that it could pass the one before it: then none of them moves in this block.
  std::array<uint32_t, TopWords::MAX + 1> times_at{};
  bool settled = true;
  for (size_t i = 0; i < k; ++i) {
    const uint32_t p = position_of[top.numbers[i]];
    settled &= p >= 1 && p <= k;
    times_at[settled ? p : 0] = split.times(i);
  }
  for (size_t p = 2; settled && p <= k; ++p)
    settled = records[p - 1] >> NUMBER_BITS >= (records[p] >> NUMBER_BITS) + times_at[p];
  if (!settled) {
    count(numbers, n);
    return;
  }
  // The other words are counted against the top words' counts before the block, which are at
  // most what they are at any time in it. A word that would pass the last top word against
  // those may not against the true count: there the split ends, and the numbers are counted one
  // by one from that word on. Below position k + 1 a comparison never meets a top word.
  registered_ += n;
  const uint32_t* const others = split.others();
  const size_t counted =
      count_packed<false, true>(others, split.others_size(), static_cast<uint32_t>(k + 1));
  if (counted == split.others_size()) {
    for (size_t i = 0; i < k; ++i)
      records[position_of[top.numbers[i]]] += uint64_t{split.times(i)} << NUMBER_BITS;
    return;
  }
  // The top words that come before the word the split ended at get their counts now.
  size_t at = 0;
  for (size_t other = 0;; ++at) {
    if (numbers[at] != others[other]) {
      records[position_of[numbers[at]]] += uint64_t{1} << NUMBER_BITS;
    } else if (other++ == counted) {
      break;
    }
  }
  registered_ -= n - at;
  count(numbers + at, n - at);
}

void NumberedCounts::settled_top(TopWords& top) const {
  top.size = 0;
  if (wide_) return;
  // A gap of this much is rarely closed within one block: a block of 64 KiB of text holds a few
  // thousand registrations, of which the most frequent word has a few hundred.
  constexpr uint64_t GAP = 512;
  const auto count = [&](size_t p) { return records_[p] >> NUMBER_BITS; };
  size_t k = 0;
  while (k < TopWords::MAX && k + 1 < size_ && count(k + 1) >= count(k + 2) + GAP) {
    const auto number = static_cast<uint32_t>(records_[k + 1] & NUMBER_MASK);
    if (number >= TopWords::NUMBER_BOUND) break;
    top.numbers[k++] = number;
  }
  top.size = k;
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
