// The counting in text order when the words come as numbers (see shared_index.hpp): the same
// order and counts that the word table's registrations give. A number seen for the first time
// takes the next position while the table has room; a repeat raises its count and, when the
// count is now greater than the one before it, the two exchange places.
//
// Performance-critical: one thread replays every word of the text here. A record holds a
// count and a number together, so that the one before a raised count is one load away and an
// exchange is two stores; the move is made without a branch.
//
// Invariants:
// - records_[p] for 1 <= p <= size() is the count << NUMBER_BITS | number of the word at
//   position p, and position_of_[number] == p; position_of_ is 0 for a number never counted.
// - records_[0] holds a count no record reaches, so that position 1 never moves and needs no
//   test; a count that would reach it sends the counting to wide records (a rare path).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "words/top_words.hpp"

namespace words {

class NumberedCounts {
 public:
  static constexpr int NUMBER_BITS = 24;
  // For up to `capacity` words with numbers below `number_limit` (at most 2^NUMBER_BITS - 1).
  // `count_limit`: the counts that packed records hold (at most the default, so that a record
  // stays below 2^63), less only in tests of the wide path.
  NumberedCounts(int64_t capacity, uint32_t number_limit,
                 uint64_t count_limit = (uint64_t{1} << (63 - NUMBER_BITS)) - 1);

  // Backs now the memory of the first `words` records and positions, which the counting reaches
  // first: a page first written while the workers start costs several times as much.
  // REQUIRES: nothing counted yet.
  void back_early(size_t words);
  // Counts the words of `numbers` in their order.
  // REQUIRES: each number below number_limit.
  void count(const uint32_t* numbers, size_t n);
  // The same for the numbers that `split` split: the top words' counts as sums, when their
  // counts stand far enough apart that the order is the same as count() gives.
  // REQUIRES: split holds the split of exactly these numbers.
  void count_split(const uint32_t* numbers, size_t n, const TopSplit& split);
  // The words at the first positions whose counts stand so far apart, each from the one before
  // and the one after it, that a block's registrations are unlikely to close the gap: those a
  // block can be split by.
  void settled_top(TopWords& top) const;
  bool has_room() const { return size_ < capacity_; }
  // A new word arrived when the table was full.
  void note_overflow() { overflowed_ = true; }

  int64_t size() const { return static_cast<int64_t>(size_); }
  bool overflowed() const { return overflowed_; }
  // REQUIRES: 1 <= position <= size().
  uint32_t number_at(int64_t position) const;
  int64_t count_at(int64_t position) const;

 private:
  static constexpr uint64_t NUMBER_MASK = (uint64_t{1} << NUMBER_BITS) - 1;
  void add(uint32_t number);
  // Counts on packed records until a count would not fit; returns the registrations counted.
  // CHECKED: whether a count may reach the limit in this batch. GUARDED: stops, too, before a
  // word would move from position `guard` (past the top words of a split).
  template <bool CHECKED, bool GUARDED = false>
  size_t count_packed(const uint32_t* numbers, size_t n, uint32_t guard = 0);
  void go_wide();
  void count_wide(uint32_t number);

  const size_t capacity_;
  const uint32_t number_limit_;
  const uint64_t count_limit_;  // the counts that packed records hold are below it
  size_t size_ = 0;
  uint64_t registered_ = 0;  // the registrations so far, a bound on every count
  bool overflowed_ = false;
  std::unique_ptr<uint64_t[], void (*)(void*)> records_;  // by position, records_[0] the guard
  std::unique_ptr<uint32_t[], void (*)(void*)> position_of_;
  // After go_wide: counts and numbers by position, 1-based, and positions by number.
  bool wide_ = false;
  std::vector<int64_t> wide_counts_;
  std::vector<uint32_t> wide_numbers_;
  std::vector<uint32_t> wide_position_of_;
};

}  // namespace words
