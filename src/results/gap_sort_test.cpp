#include "results/gap_sort.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>

#include "literal_model.hpp"

namespace results {
namespace {

std::vector<uint32_t> ids_of(const std::vector<SortItem>& items) {
  std::vector<uint32_t> ids;
  for (const SortItem& item : items) ids.push_back(item.id);
  return ids;
}

// The passes of gap_sort; `items` gets the items in the order of the ids it hands back.
int64_t gap_sort(std::vector<SortItem>& items) {
  std::vector<uint32_t> ids;
  const int64_t passes = results::gap_sort(items, ids);
  std::vector<SortItem> sorted;
  for (const uint32_t id : ids) {
    const auto item = std::find_if(items.begin(), items.end(), [&](auto i) { return i.id == id; });
    sorted.push_back(*item);
  }
  items = sorted;
  return passes;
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
    const int64_t fast_passes = gap_sort(fast);
    const int64_t literal_passes = literal_model::gap_sort(literal, literal_model::key_greater);
    ASSERT_EQ(fast_passes, literal_passes) << "n " << n;
    ASSERT_EQ(ids_of(fast), ids_of(literal)) << "n " << n;
  }
}

TEST(GapSort, SmallTables) {
  std::vector<SortItem> empty;
  EXPECT_EQ(gap_sort(empty), 1);
  std::vector<SortItem> one = {{5, 0}};
  EXPECT_EQ(gap_sort(one), 1);
  std::vector<SortItem> two = {{2, 0}, {1, 1}};
  EXPECT_EQ(gap_sort(two), 2);
  EXPECT_EQ(ids_of(two), (std::vector<uint32_t>{1, 0}));
  // A reversed table of 300 keeps the passes going for long enough to show dots.
  std::vector<SortItem> reversed;
  for (uint32_t id = 0; id < 300; ++id) reversed.push_back({300 - static_cast<int64_t>(id), id});
  std::vector<SortItem> literal = reversed;
  EXPECT_EQ(gap_sort(reversed), literal_model::gap_sort(literal, literal_model::key_greater));
}

TEST(GapSort, WorkedExampleOfTheThreeRules) {
  // Each sort starts from the order the one before left, as the result files are made.
  struct Entry {
    std::string word;
    int64_t count;
  };
  std::vector<Entry> entries = {{"haus", 2}, {"baum", 1}, {"auto", 2}, {"a-bc", 1},
                                {"tor", 3},  {"zaun", 1}, {"1a2", 1}};
  const auto sort_by = [&](auto key) {
    std::vector<SortItem> items;
    for (uint32_t k = 0; k < entries.size(); ++k) items.push_back({key(entries[k]), k});
    const int64_t passes = gap_sort(items);
    std::vector<Entry> sorted;
    for (const SortItem& item : items) sorted.push_back(entries[item.id]);
    entries = sorted;
    return passes;
  };
  const auto order = [&] {
    std::string s;
    for (const Entry& e : entries) s += e.word + " " + std::to_string(e.count) + ",";
    return s;
  };
  EXPECT_EQ(sort_by([](const Entry& e) { return -e.count; }), 3);
  EXPECT_EQ(order(), "tor 3,haus 2,auto 2,a-bc 1,baum 1,zaun 1,1a2 1,");
  // The alphabetical keys as numbers that order like the words: their rank among them.
  std::vector<std::string> words;
  for (const Entry& e : entries) words.push_back(e.word);
  std::sort(words.begin(), words.end());
  EXPECT_EQ(sort_by([&](const Entry& e) {
              return std::lower_bound(words.begin(), words.end(), e.word) - words.begin();
            }),
            5);
  EXPECT_EQ(order(), "1a2 1,a-bc 1,auto 2,baum 1,haus 2,tor 3,zaun 1,");
  EXPECT_EQ(sort_by([](const Entry& e) { return -static_cast<int64_t>(e.word.size()); }), 2);
  EXPECT_EQ(order(), "baum 1,a-bc 1,auto 2,zaun 1,haus 2,tor 3,1a2 1,");
}

}  // namespace
}  // namespace results
