// The most frequent words of the counting so far, handed to the workers, and a block's numbers
// split by them. While the counts of the first positions of the table stand far enough apart,
// a block's registrations of those words move no word: they can be counted as one sum each,
// and only the other words in their order (NumberedCounts::count_split, which checks that the
// counts still allow it when the block comes, and counts the numbers one by one when not).
// Those few words are about a sixth of the registrations of German text, and dear ones to
// replay: each touches the records of its neighbours, which the next of them touches again.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace words {

struct TopWords {
  static constexpr size_t MAX = 64;
  // Top words have numbers below this: the frequent words come early and get the first
  // numbers, and a table by number that finds them stays small.
  static constexpr uint32_t NUMBER_BOUND = 4096;
  // The numbers of the words at positions 1 to size, in their order; no number twice.
  size_t size = 0;
  std::array<uint32_t, MAX> numbers{};
};

class TopSplit {
 public:
  // The top words that the next split() uses; none leaves the numbers whole.
  void set_top(const TopWords& top) { top_ = top; }
  const TopWords& top() const { return top_; }

  // How often each top word comes in `numbers`, and the others in their order.
  void split(const uint32_t* numbers, size_t n);
  // Whether there is a split to count by.
  bool used() const { return top_.size > 0; }
  // REQUIRES: i < top().size.
  uint32_t times(size_t i) const { return times_[i]; }
  const uint32_t* others() const { return others_.data(); }
  size_t others_size() const { return others_size_; }

 private:
  TopWords top_;
  std::array<uint32_t, TopWords::MAX + 1> times_{};  // the last for the other words
  std::vector<uint32_t> others_;                     // the first others_size_; it only grows
  size_t others_size_ = 0;
};

}  // namespace words
