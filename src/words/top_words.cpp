#include "words/top_words.hpp"

#include <algorithm>
#include <array>

namespace words {

void TopSplit::split(const uint32_t* numbers, size_t n) {
  static_assert(TopWords::MAX < UINT16_MAX, "ranks fit their table");
  times_.fill(0);
  if (others_.size() < n) {
    others_.resize(n);
    marks_.resize(n);
    mark_ranks_.resize(n);
    mark_others_.resize(n);
  }
  rank_.fill(TopWords::MAX);
  for (size_t i = 0; i < top_.size; ++i) rank_[top_.numbers[i]] = static_cast<uint16_t>(i);
  uint32_t* const others = others_.data();
  uint16_t* const mark_ranks = mark_ranks_.data();
  uint32_t* const mark_others = mark_others_.data();
  size_t kept = 0;
  size_t marked = 0;
  for (size_t i = 0; i < n; ++i) {
    const uint32_t number = numbers[i];
    // Without a branch on which it is: a quarter of the words are top words, at random.
    const uint16_t r = rank_[std::min(number, TopWords::NUMBER_BOUND)];
    ++times_[r];
    others[kept] = number;
    mark_ranks[marked] = r;
    mark_others[marked] = static_cast<uint32_t>(kept);
    const bool other = r == TopWords::MAX;
    kept += other ? 1 : 0;
    marked += other ? 0 : 1;
  }
  others_size_ = kept;
  // The marks by rank: a top word's registrations together, for the counting thread to find
  // those of the few it cannot sum.
  uint32_t from = 0;
  for (size_t r = 0; r < top_.size; ++r) {
    marks_from_[r] = from;
    from += times_[r];
  }
  std::array<uint32_t, TopWords::MAX> next = marks_from_;
  for (size_t m = 0; m < marked; ++m)
    marks_[next[mark_ranks[m]]++] = Mark{mark_others[m], static_cast<uint32_t>(m)};
}

}  // namespace words
