#include "words/found_words.hpp"

#include <gtest/gtest.h>
#include <sys/mman.h>

#include <cstring>

namespace words {
namespace {

void no_entries(std::string&, std::string_view, uint32_t, std::string_view) {}

class AcceptAll final : public NewWordFilter {
 public:
  bool accept(std::string_view) const override { return true; }
};

// A block's text of more than 4 GiB, mapped but not backed (only the pages that hold words are
// touched): words far into it, and hyphen variants in the copies, are found where they stand.
TEST(FoundWords, PlacesReachBeyondFourGigabytes) {
  constexpr size_t SIZE = (size_t{5} << 30) + 4096;
  void* map = ::mmap(nullptr, SIZE, PROT_READ | PROT_WRITE,
                     MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  if (map == MAP_FAILED) GTEST_SKIP() << "no room for the mapping";
  char* text = static_cast<char*>(map);
  struct Word {
    size_t at;
    std::string_view bytes;
  };
  const Word words[] = {{0, "anfang"},
                        {(size_t{1} << 31) - 3, "kante"},
                        {(size_t{1} << 31) + 8, "zweite"},
                        {(size_t{1} << 32) + 100, "vierte"},
                        {(size_t{5} << 30), "ende"}};
  std::vector<WordSpan> spans;
  for (const Word& w : words) {
    std::memcpy(text + w.at, w.bytes.data(), w.bytes.size());
    spans.push_back({text + w.at, w.bytes.size()});
  }
  // A variant that stands outside the text is copied.
  const char variant[128] = "kopie";
  spans.push_back({variant, 5});
  FoundWords found(no_entries);
  const AcceptAll filter;
  SharedIndex index(100, 1, filter, HashKey{{1, 2, 3, 4}});
  found.clear(std::string_view(text, SIZE - 64), index.key());
  found.count(spans.data(), spans.size());
  SharedIndex::Inserter inserter(index);
  found.resolve(inserter);
  ::munmap(map, SIZE);
  const std::vector<std::string_view> by_number = index.words_by_number();
  ASSERT_EQ(found.numbers().size(), 6u);
  for (size_t i = 0; i < 5; ++i) {
    EXPECT_EQ(by_number[found.numbers()[i]], words[i].bytes);
  }
  EXPECT_EQ(by_number[found.numbers()[5]], "kopie");
}

}  // namespace
}  // namespace words
