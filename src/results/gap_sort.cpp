#include "results/gap_sort.hpp"

#include <algorithm>

#include "text/console.hpp"

namespace results {

namespace {

// The largest number, over all items, of items before it with a greater key. Each pass with
// gap 1 moves every item that still has one of them before it one step toward the front.
int64_t largest_backlog(const std::vector<SortItem>& items) {
  std::vector<int64_t> keys;
  keys.reserve(items.size());
  for (const SortItem& item : items) keys.push_back(item.key);
  std::sort(keys.begin(), keys.end());
  keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
  std::vector<int64_t> tree(keys.size() + 1, 0);  // Fenwick tree over key ranks
  int64_t largest = 0;
  for (size_t seen = 0; seen < items.size(); ++seen) {
    const size_t rank = static_cast<size_t>(
        std::lower_bound(keys.begin(), keys.end(), items[seen].key) - keys.begin() + 1);
    int64_t not_greater = 0;
    for (size_t i = rank; i > 0; i -= i & (~i + 1)) not_greater += tree[i];
    largest = std::max(largest, static_cast<int64_t>(seen) - not_greater);
    for (size_t i = rank; i < tree.size(); i += i & (~i + 1)) ++tree[i];
  }
  return largest;
}

}  // namespace

int64_t gap_sort_items(std::vector<SortItem>& items) {
  const size_t n = items.size();
  int64_t passes = 0;
  // The halving passes, as they are: each is one linear pass.
  for (size_t gap = n / 2; gap > 1; gap /= 2) {
    for (size_t i = 0; i + gap < n; ++i) {
      if (items[i].key > items[i + gap].key) std::swap(items[i], items[i + gap]);
    }
    ++passes;
  }
  // The passes with gap 1 exchange neighbours only, which is a stable sort; the last of them
  // exchanges nothing.
  passes += 1 + largest_backlog(items);
  std::stable_sort(items.begin(), items.end(),
                   [](const SortItem& a, const SortItem& b) { return a.key < b.key; });
  return passes;
}

namespace {

std::vector<int64_t> alphabetical_ranks(const words::WordTable& table) {
  std::vector<uint32_t> ids(table.entries.size());
  for (uint32_t id = 0; id < ids.size(); ++id) ids[id] = id;
  // Words hold ASCII bytes only, so byte order is the order of compare_text.
  std::sort(ids.begin(), ids.end(), [&](uint32_t a, uint32_t b) {
    return words::word_of(table, a) < words::word_of(table, b);
  });
  std::vector<int64_t> ranks(ids.size());
  for (size_t r = 0; r < ids.size(); ++r) ranks[ids[r]] = static_cast<int64_t>(r);
  return ranks;
}

}  // namespace

int64_t gap_sort(words::WordTable& table, SortRule rule) {
  text::console_print("Sortieren", false);
  std::vector<int64_t> ranks;
  if (rule == SortRule::alphabetical) ranks = alphabetical_ranks(table);
  std::vector<SortItem> items;
  items.reserve(table.order.size());
  for (size_t k = 0; k < table.order.size(); ++k) {
    const uint32_t id = table.order[k];
    int64_t key = 0;
    switch (rule) {
      case SortRule::by_count: key = -table.counts[k]; break;
      case SortRule::alphabetical: key = ranks[id]; break;
      case SortRule::by_length: key = -static_cast<int64_t>(table.entries[id].length); break;
    }
    items.push_back({key, id});
  }
  const int64_t passes = gap_sort_items(items);
  // Counts are kept by position: they move with their words.
  std::vector<int64_t> count_of(table.entries.size());
  for (size_t k = 0; k < table.order.size(); ++k) count_of[table.order[k]] = table.counts[k];
  for (size_t k = 0; k < items.size(); ++k) {
    table.order[k] = items[k].id;
    table.counts[k] = count_of[items[k].id];
    table.entries[items[k].id].position = static_cast<uint32_t>(k);
  }
  for (int64_t p = 100; p <= passes; p += 100) text::progress_dot(p);
  return passes;
}

}  // namespace results
