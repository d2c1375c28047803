// The frequent words of the counting so far whose registrations are likely to leave them where
// they stand for a block, handed to the workers, and a block's numbers split by them. A word
// whose count stays below the counts above it and above those below it for a whole block
// neither moves nor is passed: its registrations in the block can be counted as one sum, and
// only the other words in their order. NumberedCounts::count_split decides, when the block
// comes, which of the words the counts allow this for; the registrations of the rest are
// counted in their order among the others, and where the order of the others would have
// moved a summed word after all, the block is counted one by one from there.
// Those words take about a quarter of the registrations of German text, and they are dear to
// replay: each touches the records of its neighbours, which the next of them touches again.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace words {

struct TopWords {
  static constexpr size_t MAX = 512;
  // Top words have numbers below this: the frequent words come early and get the first
  // numbers, and a table by number that finds them stays small.
  static constexpr uint32_t NUMBER_BOUND = 4096;
  // The numbers of the top words in the order of their positions when they were chosen; no
  // number twice.
  size_t size = 0;
  std::array<uint32_t, MAX> numbers{};
};

class TopSplit {
 public:
  // A registration of a top word: how many registrations of other words came before it in
  // the block, and how many of top words.
  struct Mark {
    uint32_t others_before;
    uint32_t tops_before;
  };

  // The top words that the next split() uses; none leaves the numbers whole.
  void set_top(const TopWords& top) { top_ = top; }
  const TopWords& top() const { return top_; }

  // How often each top word comes in `numbers`, where, and the others in their order.
  void split(const uint32_t* numbers, size_t n);
  // Whether there is a split to count by.
  bool used() const { return top_.size > 0; }
  // REQUIRES: i < top().size.
  uint32_t times(size_t i) const { return times_[i]; }
  const uint32_t* others() const { return others_.data(); }
  size_t others_size() const { return others_size_; }
  // The registrations of the top word of rank i, in their order.
  // REQUIRES: i < top().size.
  const Mark* marks_begin(size_t i) const { return marks_.data() + marks_from_[i]; }
  const Mark* marks_end(size_t i) const { return marks_.data() + marks_from_[i] + times_[i]; }

 private:
  TopWords top_;
  std::array<uint32_t, TopWords::MAX + 1> times_{};  // the last for the other words
  std::vector<uint32_t> others_;                     // the first others_size_; it only grows
  size_t others_size_ = 0;
  // The marks of the block by rank, from marks_from_[rank] on; it only grows.
  std::vector<Mark> marks_;
  std::array<uint32_t, TopWords::MAX> marks_from_{};
};

}  // namespace words
