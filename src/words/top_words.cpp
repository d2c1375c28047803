#include "words/top_words.hpp"

#include <algorithm>

namespace words {

void TopSplit::split(const uint32_t* numbers, size_t n) {
  times_.fill(0);
  if (others_.size() < n) others_.resize(n);
  // The index among the top words by number, MAX for every other word.
  std::array<uint8_t, TopWords::NUMBER_BOUND + 1> rank;
  rank.fill(TopWords::MAX);
  for (size_t i = 0; i < top_.size; ++i) rank[top_.numbers[i]] = static_cast<uint8_t>(i);
  uint32_t* const others = others_.data();
  size_t kept = 0;
  for (size_t i = 0; i < n; ++i) {
    const uint32_t number = numbers[i];
    // Without a branch on which it is: a sixth of the words are top words, at random.
    const uint8_t r = rank[std::min(number, TopWords::NUMBER_BOUND)];
    ++times_[r];
    others[kept] = number;
    kept += r == TopWords::MAX ? 1 : 0;
  }
  others_size_ = kept;
}

}  // namespace words
