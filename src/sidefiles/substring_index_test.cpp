#include "sidefiles/substring_index.hpp"

#include <gtest/gtest.h>

#include <random>

namespace sidefiles {
namespace {

constexpr size_t NEVER_SORTED = SIZE_MAX;

// Runs of `length` bytes in all with the separators that end them, from `alphabet`: from a small
// one the runs share long beginnings and repeat.
std::string random_runs(std::mt19937& random, size_t length, const std::string& alphabet) {
  std::vector<std::string> earlier;
  std::string runs;
  while (runs.size() < length) {
    std::string run;
    if (!earlier.empty() && random() % 3 == 0) run = earlier[random() % earlier.size()];
    const size_t grow = random() % 12;
    for (size_t i = 0; i < grow; ++i) run.push_back(alphabet[random() % alphabet.size()]);
    if (run.empty()) run = "a";
    earlier.push_back(run);
    runs += run + "\n";
  }
  runs.resize(length - COMPARED_BYTES - 1);
  runs.push_back('\n');
  runs.append(COMPARED_BYTES, '\n');
  return runs;
}

// Words of four to fourteen bytes, and some around COMPARED_BYTES: pieces of the runs, some of
// them changed, and random ones.
std::vector<std::string> probes_of(std::mt19937& random, const std::string& runs, size_t count,
                                   const std::string& alphabet) {
  std::vector<std::string> probes;
  while (probes.size() < count) {
    const size_t length = random() % 8 == 0 ? COMPARED_BYTES - 4 + random() % 9 : 4 + random() % 11;
    std::string word;
    if (random() % 2 == 0) {
      word = runs.substr(random() % runs.size(), length);
      if (word.size() < 4 || word.find('\n') != std::string::npos) continue;
      if (random() % 3 == 0) word[random() % word.size()] = alphabet[random() % alphabet.size()];
    } else {
      for (size_t i = 0; i < length; ++i) word.push_back(alphabet[random() % alphabet.size()]);
    }
    probes.push_back(word);
  }
  return probes;
}

template <typename Position>
void expect_agrees_with_plain_search(const std::string& runs,
                                     const std::vector<std::string>& probes, size_t sorted_above) {
  std::vector<uint64_t> trigrams;
  PlaceBuckets<Position> buckets;
  ASSERT_TRUE(build_place_buckets(runs, trigrams, buckets, sorted_above));
  for (const std::string& word : probes) {
    EXPECT_EQ(occurs_in_buckets(runs, buckets, word), runs.find(word) != std::string::npos) << word;
  }
}

// Scanned buckets, and buckets sorted above SCANNED_PLACES (from the small alphabet most places
// are in long buckets), in each width that can count the runs.
TEST(SubstringIndex, BucketsAgreeWithPlainSearchInEveryWidth) {
  std::mt19937 random(21);
  const std::string alphabet = "abc-1";
  for (const size_t length : {100u, 1000u, 65535u, 400000u}) {
    SCOPED_TRACE(length);
    const std::string runs = random_runs(random, length, alphabet);
    const std::vector<std::string> probes = probes_of(random, runs, 3000, alphabet);
    for (const size_t sorted_above : {SCANNED_PLACES, NEVER_SORTED}) {
      SCOPED_TRACE(sorted_above);
      if (length <= 65535) expect_agrees_with_plain_search<uint16_t>(runs, probes, sorted_above);
      expect_agrees_with_plain_search<uint32_t>(runs, probes, sorted_above);
      expect_agrees_with_plain_search<uint64_t>(runs, probes, sorted_above);
    }
  }
}

// With 16-bit places the longest runs that can be counted are 65,535 bytes; one more is refused
// rather than counted with places that wrap. The 32-bit places of a real list have the same
// bound at 4 GiB, past which the index keeps 64-bit places.
TEST(SubstringIndex, PlacesThatWouldWrapAreRefused) {
  std::mt19937 random(22);
  const std::string longest = random_runs(random, 65535, "abcd");
  std::vector<uint64_t> trigrams;
  PlaceBuckets<uint16_t> buckets;
  EXPECT_TRUE(build_place_buckets(longest, trigrams, buckets, SCANNED_PLACES));
  EXPECT_GT(buckets.places().size(), 30000u);
  EXPECT_EQ(buckets.bucket_start().back(), buckets.places().size());
  const std::string too_long = "a" + longest;
  EXPECT_FALSE(build_place_buckets(too_long, trigrams, buckets, SCANNED_PLACES));
  EXPECT_TRUE(buckets.places().empty());
  EXPECT_TRUE(buckets.bucket_start().empty());
}

TEST(SubstringIndex, BucketsGrowWithTheRunsAndLargeListsSortMore) {
  std::mt19937 random(23);
  const std::string alphabet = "abcdefghijklmnopqrstuvwxyz0123456789-";
  const std::string small = random_runs(random, 1000, alphabet);
  const std::string large = random_runs(random, 8000000, alphabet);
  std::vector<uint64_t> trigrams;
  PlaceBuckets<uint32_t> small_buckets;
  PlaceBuckets<uint32_t> large_buckets;
  ASSERT_TRUE(build_place_buckets(small, trigrams, small_buckets, sorted_above_for(small.size())));
  ASSERT_TRUE(build_place_buckets(large, trigrams, large_buckets, sorted_above_for(large.size())));
  EXPECT_GE(large_buckets.bucket_start().size() - 1, 4 * (small_buckets.bucket_start().size() - 1));
  EXPECT_EQ(large_buckets.sorted_above(), SCANNED_PLACES);
  EXPECT_GT(small_buckets.sorted_above(), 100 * SCANNED_PLACES);
  EXPECT_FALSE(large_buckets.samples().empty());
  for (const std::string& word : probes_of(random, large, 200, alphabet)) {
    EXPECT_EQ(occurs_in_buckets(large, large_buckets, word), large.find(word) != std::string::npos)
        << word;
  }
}

// Pieces that share one bucket, each many times and in many surroundings: a sorted bucket holds
// them in the order of their bytes, the pieces apart.
TEST(SubstringIndex, CollidingPiecesInOneSortedBucket) {
  std::mt19937 random(24);
  const std::string alphabet = "abcdefghijklmnopqrstuvwxyz0123456789-";
  const int bits = 16;
  std::vector<std::string> colliding;
  std::string piece(4, 'a');
  while (colliding.size() < 6) {
    for (char& c : piece) c = alphabet[random() % alphabet.size()];
    if (bucket_of(piece.data(), bits) == 7) colliding.push_back(piece);
  }
  std::string runs;
  std::vector<std::string> probes;
  const std::string around = "xy-z";
  for (int i = 0; i < 600; ++i) {
    std::string run;
    for (int k = random() % 3; k > 0; --k) run.push_back(around[random() % around.size()]);
    run += colliding[random() % colliding.size()];
    for (int k = random() % 3; k > 0; --k) run.push_back(around[random() % around.size()]);
    runs += run + "\n";
    probes.push_back(run);
    probes.push_back(run.substr(0, run.size() - 1));
    probes.push_back(run.substr(1));
    probes.push_back("x" + run);
    probes.push_back(run + "y");
  }
  runs.append(COMPARED_BYTES, '\n');
  std::vector<uint64_t> trigrams;
  PlaceBuckets<uint32_t> buckets;
  ASSERT_TRUE(build_place_buckets(runs, trigrams, buckets, SCANNED_PLACES));
  ASSERT_EQ(buckets.bucket_bits(), bits);
  ASSERT_GE(buckets.bucket_start()[8] - buckets.bucket_start()[7], 600u);
  size_t found = 0;
  for (const std::string& word : probes) {
    if (word.size() < 4) continue;
    const bool inside = runs.find(word) != std::string::npos;
    EXPECT_EQ(occurs_in_buckets(runs, buckets, word), inside) << word;
    found += inside;
  }
  EXPECT_GT(found, 1200u);
  EXPECT_LT(found, probes.size());
}

// Runs that share more than COMPARED_BYTES bytes: places are ordered by those only, and a longer
// word is verified in full.
TEST(SubstringIndex, LongRunsOfOneLetter) {
  std::string runs;
  for (const std::string& run :
       {std::string(300, 'a') + "b", std::string(100, 'a'), "c" + std::string(70, 'a') + "c"}) {
    runs += run + "\n";
  }
  runs.append(COMPARED_BYTES, '\n');
  for (const size_t sorted_above : {SCANNED_PLACES, NEVER_SORTED}) {
    std::vector<uint64_t> trigrams;
    PlaceBuckets<uint32_t> buckets;
    ASSERT_TRUE(build_place_buckets(runs, trigrams, buckets, sorted_above));
    for (size_t length = 4; length < 320; ++length) {
      for (const std::string& word :
           {std::string(length, 'a'), std::string(length, 'a') + "b",
            "c" + std::string(length, 'a'), std::string(length, 'a') + "c",
            "c" + std::string(length, 'a') + "c"}) {
        EXPECT_EQ(occurs_in_buckets(runs, buckets, word), runs.find(word) != std::string::npos)
            << sorted_above << " " << word;
      }
    }
  }
}

// A bucket too long for its keys to be held at once is sorted in place, by eight bytes at a
// time; the samples of many places are spaced wider. With little room for either, runs that
// share long beginnings (from a small alphabet, and runs of one letter longer than
// COMPARED_BYTES) agree with a plain search, as with the room a real list has.
TEST(SubstringIndex, LittleRoomForSortingAgreesWithPlainSearch) {
  std::mt19937 random(25);
  std::string runs = random_runs(random, 100000, "ab-");
  runs.resize(runs.size() - COMPARED_BYTES);
  for (const size_t length : {3u, 7u, 8u, 9u, 16u, 17u, 63u, 64u, 65u, 200u}) {
    runs += std::string(length, 'a') + "\n" + std::string(length, 'b') + "a\n";
  }
  runs.append(COMPARED_BYTES, '\n');
  std::vector<std::string> probes = probes_of(random, runs, 2000, "ab-");
  for (size_t length = 4; length < 210; length += 1 + length / 16) {
    probes.push_back(std::string(length, 'a'));
    probes.push_back(std::string(length, 'b') + "a");
    probes.push_back(std::string(length, 'b') + "aa");
  }
  const SortingRoom rooms[] = {{}, {1, 1}, {2, 0}, {16, 100}, {1000, 5}};
  for (const SortingRoom& room : rooms) {
    SCOPED_TRACE(std::to_string(room.keyed_at_once) + " " + std::to_string(room.max_samples));
    std::vector<uint64_t> trigrams;
    PlaceBuckets<uint32_t> buckets;
    ASSERT_TRUE(build_place_buckets(runs, trigrams, buckets, SCANNED_PLACES, room));
    ASSERT_FALSE(buckets.samples().empty());
    EXPECT_LE(buckets.samples().size(), std::max<size_t>(room.max_samples, 1));
    for (const std::string& word : probes) {
      EXPECT_EQ(occurs_in_buckets(runs, buckets, word), runs.find(word) != std::string::npos)
          << word;
    }
  }
}

TEST(SubstringIndex, EntriesAndTheirSeams) {
  SubstringIndex index;
  for (const char* entry : {"Haus.de", "hausboot", "zelt-platz", "ab"}) index.add_entry(entry);
  index.finish();
  EXPECT_FALSE(index.is_wide());
  struct Case {
    const char* word;
    bool inside;
  };
  const Case cases[] = {
      {"haus", true},    {"hausboot", true}, {"ausb", true},       {"sde", false},
      {"de", true},      {"bootz", false},   {"zelt-platz", true}, {"t-pl", true},
      {"platza", false}, {"ab", true},       {"aus", true},        {"dez", false},
  };
  for (const Case& c : cases) EXPECT_EQ(index.occurs_in_entry(c.word), c.inside) << c.word;
  SubstringIndex empty;
  empty.finish();
  for (const Case& c : cases) EXPECT_FALSE(empty.occurs_in_entry(c.word)) << c.word;
}

}  // namespace
}  // namespace sidefiles
