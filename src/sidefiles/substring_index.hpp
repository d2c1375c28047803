// Answers whether a word of ALLOWED_CHARS occurs inside one of a set of entries, in time that
// depends on the word and hardly on the size of the entries. Only the runs of ALLOWED_CHARS in
// the entries can hold such a word, so the index keeps those runs, each followed by a separator.
// Entries are read with A-Z as a-z.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace sidefiles {

// Places are ordered by this many bytes; the words asked about have at most 63. The runs end
// with as many separators, so that these bytes can be read from every place.
inline constexpr size_t COMPARED_BYTES = 64;

// A bucket of at most this many places is always scanned.
inline constexpr size_t SCANNED_PLACES = 8;
// Every this many places of the sorted buckets, the place's first bytes are kept by themselves;
// only every second, fourth... of those when more than MAX_SAMPLES would be kept, so that the
// samples of a large list take a bounded amount of memory beside its places.
inline constexpr size_t SAMPLED = 16;
inline constexpr size_t MAX_SAMPLES = size_t{1} << 21;
// Sorting a bucket needs no more memory than this many places' keys, however long it is.
inline constexpr size_t KEYED_AT_ONCE = size_t{1} << 19;

// The places where four bytes of a run begin, filed in buckets by the hash of those four bytes
// in the order of the runs; the bucket count grows with the runs. A bucket of more than
// `sorted_above` places is instead in the order of its places' first COMPARED_BYTES bytes and
// searched by halving, so that a piece that many entries share costs a lookup no more than a
// rare one.
// Invariant: a Position holds every place and every count of places, so the runs are at most
// the largest Position long.
template <typename Position>
struct PlaceBuckets {
  int bucket_bits = 0;
  size_t sorted_above = 0;
  std::vector<Position> bucket_start;  // 2^bucket_bits + 1 bounds into `places`
  std::vector<Position> places;
  // Once a bucket is sorted: the first eight bytes of every 2^sample_bits-th place, the first
  // one highest and zero from the end of the run.
  int sample_bits = std::countr_zero(SAMPLED);
  std::vector<uint64_t> samples;
};

// The bound above which a bucket is sorted, for `runs` bytes of runs: a small list's runs stay
// in the cache, where a scan of a few thousand places costs less than sorting them would add to
// the loading; a large list has all its buckets above SCANNED_PLACES sorted.
size_t sorted_above_for(size_t runs);

// The memory that sorting and sampling may take beside the places, in keys and samples.
struct SortingRoom {
  size_t keyed_at_once = KEYED_AT_ONCE;
  size_t max_samples = MAX_SAMPLES;
};

// Fills `buckets` from `runs` (which end with COMPARED_BYTES separators) and marks the presence
// bits of every three-byte piece in `trigrams`; false, with the buckets left empty, when the
// runs are longer than a Position can count. Built for uint32_t and uint64_t, and for
// uint16_t, whose bound a test can reach; a test can set `sorted_above` and `room` as well.
template <typename Position>
bool build_place_buckets(std::string_view runs, std::vector<uint64_t>& trigrams,
                         PlaceBuckets<Position>& buckets, size_t sorted_above,
                         SortingRoom room = {});
// The bucket of the four bytes from `p`, which are of ALLOWED_CHARS.
uint32_t bucket_of(const char* p, int bucket_bits);
// REQUIRES: `word` of ALLOWED_CHARS and at least four bytes; `buckets` built from `runs`.
template <typename Position>
bool occurs_in_buckets(std::string_view runs, const PlaceBuckets<Position>& buckets,
                       std::string_view word);

struct SubstringIndex {
  // The entries, each byte outside ALLOWED_CHARS and each end made '\n'; once finished, with
  // COMPARED_BYTES more separators at the end.
  std::string runs;
  std::vector<uint64_t> trigrams;  // presence bits of every three-byte run piece
  // The places in 32 bits while the runs allow it, beyond that in 64: no count can wrap.
  PlaceBuckets<uint32_t> narrow;
  PlaceBuckets<uint64_t> wide;
  bool is_wide = false;
};

// Makes room for entries of `bytes` bytes in all, so that the runs are not copied as they grow.
void reserve_entries(SubstringIndex& index, size_t bytes);
void add_entry(SubstringIndex& index, std::string_view entry);
// An entry that comes in pieces: each one is appended to the entry being added, which
// end_entry ends; add_entry is the two at once.
void append_to_entry(SubstringIndex& index, std::string_view piece);
void end_entry(SubstringIndex& index);
// Builds the lookup structures once every entry has been added.
void finish_index(SubstringIndex& index);
// `word` must consist of ALLOWED_CHARS.
bool occurs_in_entry(const SubstringIndex& index, std::string_view word);

}  // namespace sidefiles
