#include "results/gap_sort.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>

#include "literal_gap_sort.hpp"

namespace results {
namespace {

std::vector<uint32_t> ids_of(const std::vector<SortItem>& items) {
  std::vector<uint32_t> ids;
  for (const SortItem& item : items) ids.push_back(item.id);
  return ids;
}

TEST(GapSort, AgreesWithThePassesOnRandomTablesWithTies) {
  std::mt19937 random(5);
  for (int round = 0; round < 3000; ++round) {
    const size_t n = random() % (round < 2500 ? 40 : 700);
    const int64_t distinct = 1 + random() % (round % 3 == 0 ? 3 : 1000);
    std::vector<SortItem> items;
    // Every other round spreads the keys far apart, as counts can be.
    const int64_t spread = round % 2 ? 1 : 1000003;
    for (uint32_t id = 0; id < n; ++id) {
      items.push_back({static_cast<int64_t>(random() % distinct) * spread, id});
    }
    std::vector<SortItem> fast = items;
    std::vector<SortItem> literal = items;
    const int64_t fast_passes = gap_sort_items(fast);
    const int64_t literal_passes = literal_gap_sort(literal);
    ASSERT_EQ(fast_passes, literal_passes) << "n " << n;
    ASSERT_EQ(ids_of(fast), ids_of(literal)) << "n " << n;
  }
}

TEST(GapSort, SmallTables) {
  std::vector<SortItem> empty;
  EXPECT_EQ(gap_sort_items(empty), 1);
  std::vector<SortItem> one = {{5, 0}};
  EXPECT_EQ(gap_sort_items(one), 1);
  std::vector<SortItem> two = {{2, 0}, {1, 1}};
  EXPECT_EQ(gap_sort_items(two), 2);
  EXPECT_EQ(ids_of(two), (std::vector<uint32_t>{1, 0}));
  // A reversed table of 300 keeps the passes going for long enough to show dots.
  std::vector<SortItem> reversed;
  for (uint32_t id = 0; id < 300; ++id) reversed.push_back({300 - static_cast<int64_t>(id), id});
  std::vector<SortItem> literal = reversed;
  EXPECT_EQ(gap_sort_items(reversed), literal_gap_sort(literal));
}

TEST(GapSort, WorkedExampleOfTheThreeRules) {
  // This table cannot come out of registrations alone (auto 2 would have moved ahead of baum 1),
  // so the words are counted and then put in this order.
  const std::pair<const char*, int64_t> entries[] = {
      {"haus", 2}, {"baum", 1}, {"auto", 2}, {"a-bc", 1}, {"tor", 3}, {"zaun", 1}, {"1a2", 1}};
  words::WordTable table;
  for (const auto& [w, count] : entries) {
    for (int64_t i = 0; i < count; ++i) table.register_word(w);
  }
  std::vector<uint32_t> wanted;
  for (const auto& entry : entries) {
    uint32_t k = 0;
    while (table.word_at(k + 1) != entry.first) ++k;
    wanted.push_back(k);
  }
  table.reorder(wanted);
  auto order = [&] {
    std::string s;
    for (int64_t k = 1; k <= table.size(); ++k) {
      s += std::string(table.word_at(k)) + " " + std::to_string(table.count_at(k)) + ",";
    }
    return s;
  };
  ASSERT_EQ(order(), "haus 2,baum 1,auto 2,a-bc 1,tor 3,zaun 1,1a2 1,");
  EXPECT_EQ(gap_sort(table, SortRule::by_count), 3);
  EXPECT_EQ(order(), "tor 3,haus 2,auto 2,a-bc 1,baum 1,zaun 1,1a2 1,");
  EXPECT_EQ(gap_sort(table, SortRule::alphabetical), 5);
  EXPECT_EQ(order(), "1a2 1,a-bc 1,auto 2,baum 1,haus 2,tor 3,zaun 1,");
  EXPECT_EQ(gap_sort(table, SortRule::by_length), 2);
  EXPECT_EQ(order(), "baum 1,a-bc 1,auto 2,zaun 1,haus 2,tor 3,1a2 1,");
  // Counting after a sort goes on from the sorted order.
  for (int i = 0; i < 3; ++i) table.register_word("1a2");
  EXPECT_EQ(order(), "baum 1,a-bc 1,auto 2,zaun 1,haus 2,1a2 4,tor 3,");
}

// The table's sort agrees with the passes over its own keys, on a table of many words.
TEST(GapSort, TableSortAgreesWithThePassesOverItsKeys) {
  std::mt19937 random(9);
  words::WordTable table;
  for (int i = 0; i < 6000; ++i) {
    table.register_word("w" + std::to_string(random() % 400) + std::string(random() % 5, 'x'));
  }
  for (SortRule rule : {SortRule::by_count, SortRule::alphabetical, SortRule::by_length}) {
    std::vector<std::pair<std::string, int64_t>> before;
    for (int64_t k = 1; k <= table.size(); ++k)
      before.emplace_back(table.word_at(k), table.count_at(k));
    std::vector<SortItem> items;
    for (uint32_t k = 0; k < before.size(); ++k) {
      const auto& [w, count] = before[k];
      // The alphabetical keys as numbers that order like the words: their rank among them.
      int64_t key = rule == SortRule::by_count ? -count : -static_cast<int64_t>(w.size());
      if (rule == SortRule::alphabetical) {
        key =
            std::count_if(before.begin(), before.end(), [&](const auto& e) { return e.first < w; });
      }
      items.push_back({key, k});
    }
    const int64_t passes = literal_gap_sort(items);
    ASSERT_EQ(gap_sort(table, rule), passes);
    for (int64_t k = 1; k <= table.size(); ++k) {
      ASSERT_EQ(table.word_at(k), before[items[k - 1].id].first) << k;
      ASSERT_EQ(table.count_at(k), before[items[k - 1].id].second) << k;
    }
  }
}

}  // namespace
}  // namespace results
