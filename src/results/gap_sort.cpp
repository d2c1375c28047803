#include "results/gap_sort.hpp"

#include <algorithm>

namespace results {

namespace {

// Dense ranks of the keys (0 for the smallest), and their number.
std::vector<uint32_t> dense_ranks(const std::vector<SortItem>& items, size_t& distinct) {
  std::vector<uint32_t> ranks(items.size());
  distinct = 0;
  if (items.empty()) return ranks;
  int64_t low = items[0].key;
  int64_t high = items[0].key;
  for (const SortItem& item : items) {
    low = std::min(low, item.key);
    high = std::max(high, item.key);
  }
  // Keys in a narrow range (ranks, lengths) rank by their offset; any others by sorting them.
  if (static_cast<uint64_t>(high - low) < 4 * items.size() + 64) {
    for (size_t i = 0; i < items.size(); ++i) ranks[i] = static_cast<uint32_t>(items[i].key - low);
    distinct = static_cast<size_t>(high - low) + 1;
    return ranks;
  }
  std::vector<int64_t> keys;
  keys.reserve(items.size());
  for (const SortItem& item : items) keys.push_back(item.key);
  std::sort(keys.begin(), keys.end());
  keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
  for (size_t i = 0; i < items.size(); ++i) {
    ranks[i] = static_cast<uint32_t>(std::lower_bound(keys.begin(), keys.end(), items[i].key) -
                                     keys.begin());
  }
  distinct = keys.size();
  return ranks;
}

// The largest number, over all entries, of entries before it with a greater rank. Each pass
// with gap 1 moves every entry that still has one of them before it one step toward the front.
int64_t largest_backlog(const std::vector<uint64_t>& packed, size_t distinct) {
  std::vector<uint32_t> tree(distinct + 1, 0);  // Fenwick tree over ranks
  int64_t largest = 0;
  for (size_t seen = 0; seen < packed.size(); ++seen) {
    const size_t rank = static_cast<size_t>(packed[seen] >> 32) + 1;
    int64_t not_greater = 0;
    for (size_t i = rank; i > 0; i -= i & (~i + 1)) not_greater += tree[i];
    largest = std::max(largest, static_cast<int64_t>(seen) - not_greater);
    for (size_t i = rank; i < tree.size(); i += i & (~i + 1)) ++tree[i];
  }
  return largest;
}

}  // namespace

int64_t gap_sort(std::vector<SortItem> items, std::vector<uint32_t>& ids) {
  const size_t n = items.size();
  size_t distinct = 0;
  std::vector<uint32_t> ranks = dense_ranks(items, distinct);
  // Each entry as its rank above its id; the items themselves are let go at once, as the
  // arrays of the sort are large and its peak of memory is the run's.
  std::vector<uint64_t> packed(n);
  for (size_t i = 0; i < n; ++i) packed[i] = (uint64_t{ranks[i]} << 32) | items[i].id;
  std::vector<uint32_t>().swap(ranks);
  std::vector<SortItem>().swap(items);
  int64_t passes = 0;
  // The halving passes, as they are: each is one linear pass, its exchanges done without
  // branches.
  for (size_t gap = n / 2; gap > 1; gap /= 2) {
    for (size_t i = 0; i + gap < n; ++i) {
      const uint64_t a = packed[i];
      const uint64_t b = packed[i + gap];
      const uint64_t swap = uint64_t{0} - static_cast<uint64_t>((a >> 32) > (b >> 32));
      const uint64_t x = (a ^ b) & swap;
      packed[i] = a ^ x;
      packed[i + gap] = b ^ x;
    }
    ++passes;
  }
  // The passes with gap 1 exchange neighbours only, which is a stable sort; the last of them
  // exchanges nothing. The stable order comes from a counting sort by rank.
  passes += 1 + largest_backlog(packed, distinct);
  std::vector<uint32_t> start(distinct + 1, 0);  // n fits: ids are 32 bits wide
  for (uint64_t p : packed) ++start[(p >> 32) + 1];
  for (size_t r = 0; r < distinct; ++r) start[r + 1] += start[r];
  ids.assign(n, 0);
  for (uint64_t p : packed) ids[start[p >> 32]++] = static_cast<uint32_t>(p);
  return passes;
}

}  // namespace results
