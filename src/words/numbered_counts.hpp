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
//   Only within count_split() the record of a word whose registrations are summed carries
//   FIXED_MARK as well.
// - records_[0] holds a count no record reaches, so that position 1 never moves and needs no
//   test; a count that would reach it sends the counting to wide records (a rare path).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "words/top_words.hpp"

namespace words {

class NumberedCounts {
 public:
  static constexpr int NUMBER_BITS = 24;
  // For up to `capacity` words with numbers below `number_limit` (at most 2^(NUMBER_BITS - 1)
  // - 1).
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
  // The same for the numbers that `split` split: the counts of the top words that the block
  // can neither move nor let pass as sums, the others in their order, with the same order and
  // counts as count() gives.
  // REQUIRES: split holds the split of exactly these numbers.
  void count_split(const uint32_t* numbers, size_t n, const TopSplit& split);
  // The frequent words whose counts stand so far from those above and below them that a block
  // of about `block` registrations is unlikely to move them or let another word pass them:
  // those a block can be split by.
  void settled_top(TopWords& top, size_t block) const;
  bool has_room() const { return size_ < capacity_; }
  // A new word arrived when the table was full.
  void note_overflow() { overflowed_ = true; }

  int64_t size() const { return static_cast<int64_t>(size_); }
  // The registrations that count_split() counted as sums.
  int64_t summed() const { return summed_; }
  bool overflowed() const { return overflowed_; }
  // REQUIRES: 1 <= position <= size().
  uint32_t number_at(int64_t position) const;
  int64_t count_at(int64_t position) const;

 private:
  static constexpr uint64_t NUMBER_MASK = (uint64_t{1} << NUMBER_BITS) - 1;
  // In the number's field, above every number: the word's registrations in this block are
  // summed, and no other word may pass it.
  static constexpr uint64_t FIXED_MARK = uint64_t{1} << (NUMBER_BITS - 1);
  static constexpr uint64_t NUMBER_OF = FIXED_MARK - 1;
  // A top word is fixed only with the fixed word above it (or the start of the table) at most
  // this many positions away; top words are chosen so.
  static constexpr uint32_t KEPT_WITHIN = 8;
  void add(uint32_t number);
  // A registration of a top word that is counted in its order among the others.
  struct Unfixed {
    uint32_t tops_before;
    uint32_t others_before;
    uint32_t number;
  };
  // Counts on packed records until a count would not fit; returns the registrations counted.
  // CHECKED: whether a count may reach the limit in this batch. GUARDED: stops, too, before a
  // word would pass a word whose record carries FIXED_MARK. `inserts`: numbers counted among
  // `numbers`, each before numbers[others_before], in that order.
  template <bool CHECKED, bool GUARDED = false>
  size_t count_packed(const uint32_t* numbers, size_t n, const Unfixed* inserts = nullptr,
                      size_t insert_count = 0);
  // Marks the top words of `split` that the block's registrations leave where they stand, for
  // sure upward and likely downward; returns how many it marked. `fixed` by rank: 1 for a
  // marked word.
  size_t fix_top_words(const TopSplit& split, size_t n, std::array<uint8_t, TopWords::MAX>& fixed);
  // Into unfixed_: the registrations of the top words of `split` that are not fixed, in their
  // order.
  void collect_unfixed(const TopSplit& split, const std::array<uint8_t, TopWords::MAX>& fixed);
  void go_wide();
  void count_wide(uint32_t number);

  const size_t capacity_;
  const uint32_t number_limit_;
  const uint64_t count_limit_;  // the counts that packed records hold are below it
  size_t size_ = 0;
  uint64_t registered_ = 0;  // the registrations so far, a bound on every count
  int64_t summed_ = 0;
  bool overflowed_ = false;
  std::vector<Unfixed> unfixed_;  // of the block in count_split()
  struct NextUnfixed {
    const TopSplit::Mark* at;
    const TopSplit::Mark* end;
    uint32_t number;
    uint32_t tops_before;  // of *at
  };
  std::vector<NextUnfixed> unfixed_next_;                 // the same, while they are collected
  std::unique_ptr<uint64_t[], void (*)(void*)> records_;  // by position, records_[0] the guard
  std::unique_ptr<uint32_t[], void (*)(void*)> position_of_;
  // After go_wide: counts and numbers by position, 1-based, and positions by number.
  bool wide_ = false;
  std::vector<int64_t> wide_counts_;
  std::vector<uint32_t> wide_numbers_;
  std::vector<uint32_t> wide_position_of_;
};

}  // namespace words
