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

// The bound above which a bucket is sorted, for `runs` bytes of runs: a small list's runs stay
// in the cache, where a scan of a few thousand places costs less than sorting them would add to
// the loading; a large list has all its buckets above SCANNED_PLACES sorted.
size_t sorted_above_for(size_t runs);

template <typename Position>
class PlaceBuckets;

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
// The places where four bytes of a run begin, filed in buckets by the hash of those four bytes
// in the order of the runs; the bucket count grows with the runs. A bucket of more than
// `sorted_above` places is instead in the order of its places' first COMPARED_BYTES bytes and
// searched by halving, so that a piece that many entries share costs a lookup no more than a
// rare one. Only build_place_buckets fills them; everyone else reads them.
//
// Invariants: a Position holds every place and every count of places, so the runs are at most
// the largest Position long. `bucket_start` holds 2^bucket_bits + 1 rising bounds into
// `places`, the last one its size (or nothing, before a build or after a refused one). Each
// bucket of more than `sorted_above` places is sorted, and then `samples` holds the first eight
// bytes of every 2^sample_bits-th place, the first one highest and zero from the end of the run.
template <typename Position>
class PlaceBuckets {
 public:
  int bucket_bits() const { return bucket_bits_; }
  size_t sorted_above() const { return sorted_above_; }
  const std::vector<Position>& bucket_start() const { return bucket_start_; }
  const std::vector<Position>& places() const { return places_; }
  int sample_bits() const { return sample_bits_; }
  const std::vector<uint64_t>& samples() const { return samples_; }

 private:
  template <typename P>
  friend bool build_place_buckets(std::string_view runs, std::vector<uint64_t>& trigrams,
                                  PlaceBuckets<P>& buckets, size_t sorted_above, SortingRoom room);

  int bucket_bits_ = 0;
  size_t sorted_above_ = 0;
  std::vector<Position> bucket_start_;
  std::vector<Position> places_;
  int sample_bits_ = std::countr_zero(SAMPLED);
  std::vector<uint64_t> samples_;
};

// The bucket of the four bytes from `p`, which are of ALLOWED_CHARS.
uint32_t bucket_of(const char* p, int bucket_bits);
// REQUIRES: `word` of ALLOWED_CHARS and at least four bytes; `buckets` built from `runs`.
template <typename Position>
bool occurs_in_buckets(std::string_view runs, const PlaceBuckets<Position>& buckets,
                       std::string_view word);

// The entries are added first, whole or in pieces, then the index is finished once and only
// then asked.
//
// Invariants: the runs hold the entries added, each byte outside ALLOWED_CHARS and each entry's
// end a separator; once finished, COMPARED_BYTES more separators follow, `trigrams` marks every
// three-byte piece of the runs and the buckets of the width that can count the runs (`is_wide`)
// hold their places. Before it is finished, and without entries, an index holds no lookup
// structures.
class SubstringIndex {
 public:
  // Makes room for entries of `bytes` bytes in all, so that the runs are not copied as they
  // grow.
  void reserve_entries(size_t bytes);
  void add_entry(std::string_view entry);
  // An entry that comes in pieces: each one is appended to the entry being added, which
  // end_entry ends; add_entry is the two at once.
  void append_to_entry(std::string_view piece);
  void end_entry();
  // Builds the lookup structures once every entry has been added.
  void finish();
  // REQUIRES: finished. `word` must consist of ALLOWED_CHARS.
  bool occurs_in_entry(std::string_view word) const;

  const std::string& runs() const { return runs_; }
  bool is_wide() const { return is_wide_; }
  const PlaceBuckets<uint32_t>& narrow() const { return narrow_; }

 private:
  std::string runs_;
  std::vector<uint64_t> trigrams_;  // presence bits of every three-byte run piece
  // The places in 32 bits while the runs allow it, beyond that in 64: no count can wrap.
  PlaceBuckets<uint32_t> narrow_;
  PlaceBuckets<uint64_t> wide_;
  bool is_wide_ = false;
};

}  // namespace sidefiles
