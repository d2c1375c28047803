#include "words/top_words.hpp"

#include <algorithm>
#include <array>

namespace words {

void TopSplit::split(const uint32_t* numbers, size_t n) {
  static_assert(TopWords::MAX < UINT16_MAX, "ranks fit their table");
  times_.fill(0);
  if (others_.size() < n) others_.resize(n);
  // One more, where the other words' marks go unread.
  if (marks_.size() < n + 1) marks_.resize(n + 1);
  // The rank among the top words by number, MAX for every other word.
  std::array<uint16_t, TopWords::NUMBER_BOUND + 1> rank;
  rank.fill(TopWords::MAX);
  for (size_t i = 0; i < top_.size; ++i) rank[top_.numbers[i]] = static_cast<uint16_t>(i);
  uint32_t* const others = others_.data();
  size_t kept = 0;
  for (size_t i = 0; i < n; ++i) {
    const uint32_t number = numbers[i];
    // Without a branch on which it is: a quarter of the words are top words, at random.
    const uint16_t r = rank[std::min(number, TopWords::NUMBER_BOUND)];
    ++times_[r];
    others[kept] = number;
    kept += r == TopWords::MAX ? 1 : 0;
  }
  others_size_ = kept;
  // The marks by rank, for the counting thread to find the registrations of the few top words
  // that it cannot sum; again without a branch.
  std::array<uint32_t, TopWords::MAX + 1> next;
  uint32_t from = 0;
  for (size_t r = 0; r < top_.size; ++r) {
    marks_from_[r] = from;
    next[r] = from;
    from += times_[r];
  }
  next[TopWords::MAX] = from;
  Mark* const marks = marks_.data();
  uint32_t tops = 0;
  for (size_t i = 0; i < n; ++i) {
    const uint16_t r = rank[std::min(numbers[i], TopWords::NUMBER_BOUND)];
    const uint32_t top = r == TopWords::MAX ? 0 : 1;
    marks[next[r]] = Mark{static_cast<uint32_t>(i) - tops, tops};
    next[r] += top;
    tops += top;
  }
}

}  // namespace words
