#include "words/numbered_counts.hpp"

#include <cstdlib>
#include <new>
#include <utility>

namespace words {

namespace {

constexpr size_t POSITION_AHEAD = 16;
constexpr size_t RECORD_AHEAD = 6;

std::unique_ptr<uint32_t[], void (*)(void*)> zeroed_positions(size_t count) {
  // Zeroed by the system and backed only where a number is counted.
  void* p = std::calloc(count, sizeof(uint32_t));
  if (p == nullptr) throw std::bad_alloc();
  return {static_cast<uint32_t*>(p), std::free};
}

}  // namespace

NumberedCounts::NumberedCounts(int64_t capacity, uint32_t number_limit, uint64_t count_limit)
    : capacity_(static_cast<size_t>(capacity)),
      number_limit_(number_limit),
      limit_record_(count_limit << NUMBER_BITS),
      position_of_(zeroed_positions(size_t{number_limit} + 1)) {
  records_.reserve(capacity_ + 1);
  // The guard: the greatest count below 2^63, and the spare number past the limit.
  records_.push_back(((~uint64_t{0} >> 1) & ~NUMBER_MASK) | number_limit);
}

void NumberedCounts::add(uint32_t number) {
  if (size_ >= capacity_) {
    overflowed_ = true;
    return;
  }
  ++size_;
  records_.push_back(uint64_t{1} << NUMBER_BITS | number);
  position_of_[number] = static_cast<uint32_t>(size_);
}

void NumberedCounts::count(const uint32_t* numbers, size_t n) {
  size_t i = 0;
  if (!wide_) {
    // The records have room for the capacity, so they stay where they are.
    uint64_t* const records = records_.data();
    uint32_t* const position_of = position_of_.get();
    const uint64_t limit_record = limit_record_;
    // One registration; false when its count no longer fits a record.
    const auto step = [&](uint32_t number) {
      const uint32_t p = position_of[number];
      if (p == 0) [[unlikely]] {
        add(number);
        return true;
      }
      const uint64_t raised = records[p] + (uint64_t{1} << NUMBER_BITS);
      if (raised >= limit_record) [[unlikely]]
        return false;
      const uint64_t before = records[p - 1];
      // The count is greater than the one before exactly when the record is greater than any
      // record of that count: the difference is negative, and its sign spread over all bits is
      // the mask that exchanges the two (records stay below 2^63). A mask rather than a branch,
      // which a move in three would mispredict.
      const int64_t room = static_cast<int64_t>((before | NUMBER_MASK) - raised);
      const uint64_t mask = static_cast<uint64_t>(room >> 63);
      const uint32_t move = static_cast<uint32_t>(mask) & 1;
      const uint64_t exchange = (raised ^ before) & mask;
      records[p] = raised ^ exchange;
      records[p - 1] = before ^ exchange;
      position_of[number] = p - move;
      position_of[before & NUMBER_MASK] = p - 1 + move;
      return true;
    };
    // The position of a word some places ahead, and then its record, are requested from memory
    // early, so that the loads of several registrations overlap; the loop without a check of
    // how far ahead the numbers go first, the last ones after it.
    const size_t checked_from = n > POSITION_AHEAD ? n - POSITION_AHEAD : 0;
    bool packed = true;
    for (; i < checked_from && packed; ++i) {
      __builtin_prefetch(position_of + numbers[i + POSITION_AHEAD]);
      __builtin_prefetch(records + position_of[numbers[i + RECORD_AHEAD]]);
      packed = step(numbers[i]);
    }
    for (; i < n && packed; ++i) {
      if (i + RECORD_AHEAD < n)
        __builtin_prefetch(records + position_of[numbers[i + RECORD_AHEAD]]);
      packed = step(numbers[i]);
    }
    if (!packed) {
      // The registration that did not fit is counted again on the wide records.
      --i;
      go_wide();
    }
  }
  for (; i < n; ++i) count_wide(numbers[i]);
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
  std::vector<uint64_t>().swap(records_);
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
