#include "words/shared_index.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "colliding_words.hpp"
#include "literal_model.hpp"
#include "words/numbered_counts.hpp"
#include "words/word_table.hpp"

namespace words {
namespace {

// Refuses the words that hold an "x".
class NoX final : public NewWordFilter {
 public:
  bool accept(std::string_view word) const override {
    return word.find('x') == std::string_view::npos;
  }
};

// Words laid out as a block hands them on: each readable far past its end.
struct Block {
  std::string text;
  std::vector<HashedWord> hashed;
  std::vector<std::string> words;

  Block(const std::vector<std::string>& ws, const IndexKey& key) : words(ws) {
    std::vector<size_t> starts;
    for (const std::string& w : ws) {
      starts.push_back(text.size());
      text += w + " ";
    }
    text.append(READABLE_FROM_WORD, ' ');
    for (size_t i = 0; i < ws.size(); ++i)
      hashed.push_back(
          WordTable::hashed_word(key.key, text.data() + starts[i], ws[i].size(), starts[i], false));
  }
};

std::string random_word(std::mt19937& random, int vocabulary) {
  // Lengths from 1 to MAX_WORD_LENGTH, some with an "x".
  const uint32_t n = random() % static_cast<uint32_t>(vocabulary);
  std::string w = "w" + std::to_string(n);
  if (n % 13 == 0) w += "x";
  if (n % 7 == 0) w.append(n % (MAX_WORD_LENGTH - 8), 'a' + static_cast<char>(n % 26));
  return w.substr(0, MAX_WORD_LENGTH);
}

// Each block resolved on a thread of its own, all at once; none of the words is left unresolved.
std::vector<std::vector<uint32_t>> resolve_at_once(SharedIndex& index, const IndexKey& key,
                                                   const std::vector<Block>& blocks) {
  std::vector<std::vector<uint32_t>> numbers(blocks.size());
  std::vector<std::thread> threads;
  for (size_t t = 0; t < blocks.size(); ++t) {
    threads.emplace_back([&, t] {
      SharedIndex::Inserter inserter(index);
      std::vector<SharedIndex::Unresolved> unresolved;
      const Block& b = blocks[t];
      inserter.resolve(b.text.data(), nullptr, b.hashed.data(), b.hashed.size(), key, numbers[t],
                       unresolved);
      EXPECT_TRUE(unresolved.empty());
    });
  }
  for (std::thread& t : threads) t.join();
  return numbers;
}

// Eight threads resolve their own blocks of the same words at once, while the index grows from
// its first few slots to hundreds of thousands: one word, one number, on every thread; refused
// words are left out; the numbers give the words back.
TEST(SharedIndex, ThreadsResolvingAtOnceAgreeOnEveryNumber) {
  const NoX filter;
  SharedIndex index(MAX_WORDS, 8, filter);
  const IndexKey key = index.key();
  std::mt19937 random(7);
  std::vector<Block> blocks;
  for (int t = 0; t < 8; ++t) {
    std::vector<std::string> ws;
    for (int i = 0; i < 60000; ++i) ws.push_back(random_word(random, 100000));
    blocks.emplace_back(ws, key);
  }
  const std::vector<std::vector<uint32_t>> numbers = resolve_at_once(index, key, blocks);
  const std::vector<std::string_view> by_number = index.words_by_number();
  std::map<std::string, uint32_t> number_of;
  for (int t = 0; t < 8; ++t) {
    const Block& b = blocks[static_cast<size_t>(t)];
    std::vector<std::string> accepted;
    for (const std::string& w : b.words)
      if (filter.accept(w)) accepted.push_back(w);
    const std::vector<uint32_t>& got = numbers[static_cast<size_t>(t)];
    ASSERT_EQ(got.size(), accepted.size()) << "thread " << t;
    for (size_t i = 0; i < got.size(); ++i) {
      ASSERT_LT(got[i], by_number.size());
      ASSERT_EQ(by_number[got[i]], accepted[i]);
      const auto [at, added] = number_of.emplace(accepted[i], got[i]);
      ASSERT_EQ(at->second, got[i]) << accepted[i];
    }
  }
  std::set<uint32_t> distinct;
  for (const auto& [w, n] : number_of) distinct.insert(n);
  EXPECT_EQ(distinct.size(), number_of.size());
}

// With a small table, the workers stop adding at their limit and hand new words on
// unresolved; the counting thread adds one only when the table has room.
TEST(SharedIndex, WorkersStopAtTheirLimitAndTheCountingThreadDecides) {
  const NoX filter;
  constexpr int64_t CAPACITY = 100;
  SharedIndex index(CAPACITY, 2, filter);
  const IndexKey key = index.key();
  std::vector<std::string> ws;
  for (int i = 0; i < 1000; ++i) ws.push_back("neu" + std::to_string(i));
  ws.push_back("xylophon");
  const Block b(ws, key);
  SharedIndex::Inserter worker(index);
  std::vector<uint32_t> numbers;
  std::vector<SharedIndex::Unresolved> unresolved;
  worker.resolve(b.text.data(), nullptr, b.hashed.data(), b.hashed.size(), key, numbers,
                 unresolved);
  ASSERT_EQ(numbers.size(), 1000u);  // the refused word left out
  ASSERT_FALSE(unresolved.empty());
  const size_t resolved = 1000 - unresolved.size();
  EXPECT_GE(resolved, static_cast<size_t>(2 * CAPACITY) - 64);
  EXPECT_LE(resolved, static_cast<size_t>(2 * CAPACITY));
  for (const SharedIndex::Unresolved& u : unresolved) {
    ASSERT_EQ(numbers[u.at], SharedIndex::UNRESOLVED);
    ASSERT_EQ(u.word, u.at);
  }
  SharedIndex::Inserter counting(index, true);
  const std::string& late = ws[unresolved.back().word];
  EXPECT_EQ(counting.resolve_new(late.data(), late.size(), false), SharedIndex::NO_ROOM);
  const uint32_t added = counting.resolve_new(late.data(), late.size(), true);
  ASSERT_LT(added, SharedIndex::NUMBER_LIMIT);
  EXPECT_EQ(index.words_by_number()[added], late);
  // Known words keep their numbers, with room or without; a refused word is never counted.
  EXPECT_EQ(counting.resolve_new(late.data(), late.size(), false), added);
  EXPECT_EQ(counting.resolve_new(ws[0].data(), ws[0].size(), false), numbers[0]);
  EXPECT_EQ(counting.resolve_new(ws.back().data(), ws.back().size(), true),
            SharedIndex::NOT_COUNTED);
}

// Words built to collide under the index's key: past the bound on displacement the index takes
// a new key while threads resolve, and every word still has one number; blocks hashed under
// the old key are hashed anew.
TEST(SharedIndex, CollidingWordsMakeANewKeyAndKeepTheirNumbers) {
  const HashKey given{{0x0123456789ABCDEFull, 0xFEDCBA9876543210ull, 0x1111, 0x2222}};
  const NoX filter;
  SharedIndex index(MAX_WORDS, 4, filter, given);
  const IndexKey key = index.key();
  std::vector<std::string> colliding = test_words::colliding_words(given, 10, 3000);
  std::erase_if(colliding, [&](const std::string& w) { return !filter.accept(w); });
  std::vector<Block> blocks;
  std::mt19937 random(11);
  for (int t = 0; t < 4; ++t) {
    std::vector<std::string> ws = colliding;
    std::shuffle(ws.begin(), ws.end(), random);
    blocks.emplace_back(ws, key);
  }
  const std::vector<std::vector<uint32_t>> numbers = resolve_at_once(index, key, blocks);
  EXPECT_GE(index.rekeys(), 1);
  const std::vector<std::string_view> by_number = index.words_by_number();
  std::set<uint32_t> distinct;
  for (int t = 0; t < 4; ++t) {
    const Block& b = blocks[static_cast<size_t>(t)];
    ASSERT_EQ(numbers[static_cast<size_t>(t)].size(), b.words.size());
    for (size_t i = 0; i < b.words.size(); ++i) {
      const uint32_t n = numbers[static_cast<size_t>(t)][i];
      ASSERT_EQ(by_number.at(n), b.words[i]);
      distinct.insert(n);
    }
  }
  EXPECT_EQ(distinct.size(), colliding.size());
}

// Words hashed on another thread under a key that the index gives up on the way, and under one
// it gave up before: each still has its number, and counted in that order they give the table of
// the literal rules. Half of them stand in a second range, as copies of hyphen variants do.
TEST(SharedIndex, HashedWordsUnderAnOldKeyAreHashedAnew) {
  const HashKey given{{0x0123456789ABCDEFull, 0xFEDCBA9876543210ull, 0x1111, 0x2222}};
  const NoX filter;
  SharedIndex index(MAX_WORDS, 1, filter, given);
  const IndexKey key = index.key();
  const std::vector<std::string> colliding = test_words::colliding_words(given, 10, 1000);
  std::string first;
  std::string second;
  std::vector<HashedWord> hashed;
  std::mt19937 r(23);
  std::vector<std::pair<std::string, int64_t>> literal;
  for (size_t i = 0; i < 2 * colliding.size(); ++i) {
    const std::string& w = colliding[i % 2 == 0 ? i / 2 : r() % (i / 2 + 1)];
    std::string& range = r() % 2 == 0 ? first : second;
    hashed.push_back({0, word_place(range.size(), &range == &second, w.size())});
    range += w + std::string(64, ' ');
    if (filter.accept(w)) literal_model::register_word(literal, w);
  }
  for (HashedWord& h : hashed) {
    h = WordTable::hashed_word(key.key, place_bytes(first.data(), second.data(), h.place),
                               place_length(h.place), place_offset(h.place),
                               place_in_second(h.place));
  }
  SharedIndex::Inserter inserter(index);
  std::vector<uint32_t> numbers;
  std::vector<SharedIndex::Unresolved> unresolved;
  const size_t half = hashed.size() / 2;
  inserter.resolve(first.data(), second.data(), hashed.data(), half, key, numbers, unresolved);
  EXPECT_GE(index.rekeys(), 1);
  inserter.resolve(first.data(), second.data(), hashed.data() + half, hashed.size() - half, key,
                   numbers, unresolved);
  ASSERT_TRUE(unresolved.empty());
  NumberedCounts counts(MAX_WORDS, index.number_limit());
  counts.count(numbers.data(), numbers.size());
  const std::vector<std::string_view> by_number = index.words_by_number();
  std::vector<std::pair<std::string, int64_t>> entries;
  for (int64_t p = 1; p <= counts.size(); ++p)
    entries.emplace_back(by_number[counts.number_at(p)], counts.count_at(p));
  ASSERT_EQ(entries, literal);
}

}  // namespace
}  // namespace words
