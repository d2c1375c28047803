#include "sidefiles/substring_index.hpp"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <limits>
#include <utility>

#include "text/byte_sets.hpp"

namespace sidefiles {

namespace {

// A bucket for every 32 bytes of the runs or so, at least 65,536 and at most about two for every
// four-byte piece that the 37 symbols can form (37^4 is below 2^21).
constexpr int MIN_BUCKET_BITS = 16;
constexpr int MAX_BUCKET_BITS = 22;
// Below this many bytes of runs, buckets are scanned up to SCANNED_IN_CACHE places: a list of
// ordinary words has most of its places in buckets of more than SCANNED_PLACES, and sorting
// them would add more to its loading than scans in the cache cost its lookups.
constexpr size_t CACHED_RUNS = size_t{1} << 22;
constexpr size_t SCANNED_IN_CACHE = 8192;
// Pieces are read as six bits per byte: a three-byte piece in 18 bits, a four-byte one in 24.
constexpr int SYMBOL_BITS = 6;
constexpr uint32_t TRIGRAM_MASK = (1u << (3 * SYMBOL_BITS)) - 1;
constexpr uint32_t PIECE_MASK = (1u << (4 * SYMBOL_BITS)) - 1;
constexpr char SEPARATOR = '\n';

// The symbol of each byte of ALLOWED_CHARS, 1 to 37.
constexpr std::array<uint8_t, 256> make_symbols() {
  std::array<uint8_t, 256> symbols{};
  for (size_t i = 0; i < text::ALLOWED_CHARS.size(); ++i) {
    symbols[static_cast<unsigned char>(text::ALLOWED_CHARS[i])] = static_cast<uint8_t>(i + 1);
  }
  return symbols;
}

constexpr std::array<uint8_t, 256> SYMBOL = make_symbols();

uint32_t symbol(char c) {
  return SYMBOL[static_cast<unsigned char>(c)];
}

// Each byte of an entry as it stands in the runs: A-Z as a-z, the others of ALLOWED_CHARS as
// they are, every other byte a separator.
constexpr std::array<char, 256> make_run_bytes() {
  std::array<char, 256> bytes{};
  for (size_t b = 0; b < bytes.size(); ++b) {
    const size_t lower = b >= 'A' && b <= 'Z' ? b + 0x20 : b;
    bytes[b] = SYMBOL[lower] != 0 ? static_cast<char>(lower) : SEPARATOR;
  }
  return bytes;
}

constexpr std::array<char, 256> RUN_BYTE = make_run_bytes();

uint32_t trigram_of(const char* p) {
  return symbol(p[0]) << (2 * SYMBOL_BITS) | symbol(p[1]) << SYMBOL_BITS | symbol(p[2]);
}

uint32_t bucket_of_piece(uint32_t piece, int bucket_bits) {
  return (piece * 2654435761u) >> (32 - bucket_bits);
}

// Places whose bytes are asked for ahead of their use, in a loop over places all over the runs.
constexpr size_t PREFETCHED = 16;

constexpr uint64_t EACH_BYTE = 0x0101010101010101ull;

// The eight bytes from p as one number, the first one highest, and zero for the first separator
// and every byte after it: such numbers sort as the runs do, which end before their
// continuations.
uint64_t key_at(const char* p) {
  uint64_t key;
  std::memcpy(&key, p, sizeof key);
  if constexpr (std::endian::native == std::endian::little) key = __builtin_bswap64(key);
  // The bytes of the runs are below 0x80: the high bit of each byte that equals the separator.
  const uint64_t x = key ^ (EACH_BYTE * static_cast<unsigned char>(SEPARATOR));
  const uint64_t low7 = EACH_BYTE * 0x7F;
  const uint64_t separators = ~(((x & low7) + low7) | x | low7);
  if (separators == 0) return key;
  const int kept = std::countl_zero(separators) / 8;
  return kept == 0 ? 0 : key & ~uint64_t{0} << (64 - 8 * kept);
}

// Sorts by `less`, which orders by the member `high` first. A long bucket is put in the order of
// `high` byte by byte from the last (a byte that all share is skipped), then each group of the
// same `high` whose run goes on is sorted by `less`.
template <typename KeyedPlace, typename Less>
void sort_by_keys(std::vector<KeyedPlace>& keyed, std::vector<KeyedPlace>& scratch, Less less) {
  constexpr size_t BYTE_BY_BYTE_FROM = 256;
  if (keyed.size() < BYTE_BY_BYTE_FROM) {
    std::sort(keyed.begin(), keyed.end(), less);
    return;
  }
  std::array<std::array<size_t, 256>, 8> counts{};
  for (const KeyedPlace& k : keyed) {
    for (size_t i = 0; i < 8; ++i) ++counts[i][k.high >> (8 * i) & 0xFF];
  }
  scratch.resize(keyed.size());
  for (size_t i = 0; i < 8; ++i) {
    std::array<size_t, 256>& start = counts[i];
    if (*std::max_element(start.begin(), start.end()) == keyed.size()) continue;
    size_t sum = 0;
    for (size_t& s : start) sum += std::exchange(s, sum);
    for (const KeyedPlace& k : keyed) scratch[start[k.high >> (8 * i) & 0xFF]++] = k;
    keyed.swap(scratch);
  }
  for (auto group = keyed.begin(); group != keyed.end();) {
    auto end = group + 1;
    while (end != keyed.end() && end->high == group->high) ++end;
    if (end - group > 1 && (group->high & 0xFF) != 0) std::sort(group, end, less);
    group = end;
  }
}

// A place with the first sixteen of its bytes from where the places it is sorted with stop
// being alike, as two numbers: they decide most comparisons without going back to the runs.
template <typename Position>
struct KeyedPlace {
  uint64_t high;
  uint64_t low;
  Position place;
};

// Sorts [first, last), whose places share their first `depth` bytes and whose runs go on past
// them, by their first COMPARED_BYTES bytes, with `keyed` and `scratch` for the keys.
template <typename Position>
void sort_by_keys_from(const char* r, Position* first, Position* last, size_t depth,
                       std::vector<KeyedPlace<Position>>& keyed,
                       std::vector<KeyedPlace<Position>>& scratch) {
  constexpr size_t KEYED = 2 * sizeof(uint64_t);
  const size_t compared = COMPARED_BYTES > depth + KEYED ? COMPARED_BYTES - depth - KEYED : 0;
  keyed.clear();
  for (const Position* i = first; i != last; ++i) {
    if (last - i > static_cast<ptrdiff_t>(PREFETCHED))
      __builtin_prefetch(r + i[PREFETCHED] + depth);
    const char* p = r + *i + depth;
    const uint64_t high = key_at(p);
    keyed.push_back({high, (high & 0xFF) != 0 ? key_at(p + 8) : 0, *i});
  }
  sort_by_keys(keyed, scratch,
               [r, depth, compared](const KeyedPlace<Position>& x, const KeyedPlace<Position>& y) {
                 if (x.high != y.high) return x.high < y.high;
                 if (x.low != y.low) return x.low < y.low;
                 // The same up to the end of the run, or on to a longer comparison.
                 if ((x.low & 0xFF) == 0) return false;
                 return std::memcmp(r + x.place + depth + KEYED, r + y.place + depth + KEYED,
                                    compared) < 0;
               });
  for (size_t i = 0; i < keyed.size(); ++i) first[i] = keyed[i].place;
}

// Sorts the places of a bucket in place, by their first COMPARED_BYTES bytes up to the end of
// their run: a long bucket is split three ways by the eight bytes from `depth` of a middle
// place, the part alike in them going on with the next eight, until the parts are short enough
// for their keys to be held (`keyed_at_once`). Places alike up to the end of their runs are alike
// for every word, in any order.
template <typename Position>
void sort_bucket(const char* r, Position* from, Position* to, size_t keyed_at_once,
                 std::vector<KeyedPlace<Position>>& keyed,
                 std::vector<KeyedPlace<Position>>& scratch) {
  struct Part {
    Position* first;
    Position* last;
    size_t depth;
  };
  std::vector<Part> parts = {{from, to, 0}};
  while (!parts.empty()) {
    const Part part = parts.back();
    parts.pop_back();
    const size_t n = static_cast<size_t>(part.last - part.first);
    if (n < 2 || part.depth >= COMPARED_BYTES) continue;
    if (n <= keyed_at_once) {
      sort_by_keys_from(r, part.first, part.last, part.depth, keyed, scratch);
      continue;
    }
    const auto key = [r, depth = part.depth](Position p) { return key_at(r + p + depth); };
    const uint64_t a = key(part.first[0]);
    const uint64_t b = key(part.first[n / 2]);
    const uint64_t c = key(part.last[-1]);
    const uint64_t pivot = std::max(std::min(a, b), std::min(std::max(a, b), c));
    // [first, below) sorts before the pivot, [below, above) is alike, [above, last) after it.
    Position* below = part.first;
    Position* above = part.last;
    for (Position* i = part.first; i < above;) {
      const uint64_t k = key(*i);
      if (k < pivot) {
        std::swap(*below++, *i++);
      } else if (k > pivot) {
        std::swap(*i, *--above);
      } else {
        ++i;
      }
    }
    // The smallest part is taken next, so that few parts wait at any time.
    std::array<Part, 3> split = {Part{part.first, below, part.depth},
                                 Part{above, part.last, part.depth},
                                 Part{below, (pivot & 0xFF) != 0 ? above : below, part.depth + 8}};
    std::sort(split.begin(), split.end(),
              [](const Part& x, const Part& y) { return x.last - x.first > y.last - y.first; });
    for (const Part& p : split) {
      if (p.last - p.first > 1) parts.push_back(p);
    }
  }
}

// Each bucket of more than `sorted_above` places in the order of the places' first
// COMPARED_BYTES bytes, up to the end of their run.
template <typename Position>
void sort_long_buckets(std::string_view runs, const std::vector<Position>& bucket_start,
                       std::vector<Position>& places, size_t sorted_above, size_t keyed_at_once) {
  std::vector<KeyedPlace<Position>> keyed;
  std::vector<KeyedPlace<Position>> scratch;
  for (size_t b = 0; b + 1 < bucket_start.size(); ++b) {
    const size_t from = bucket_start[b];
    const size_t to = bucket_start[b + 1];
    if (to - from <= sorted_above) continue;
    sort_bucket(runs.data(), places.data() + from, places.data() + to, keyed_at_once, keyed,
                scratch);
  }
}

// Calls at(place, piece) for every place in the runs where a three-byte piece begins (piece
// in 18 bits) or a four-byte one (in 24 bits, with four_bytes set).
template <typename At>
void for_each_piece(std::string_view runs, At at) {
  const char* const r = runs.data();
  size_t p = 0;
  while (p < runs.size()) {
    size_t end = p;
    while (r[end] != SEPARATOR) ++end;  // the runs end with a separator
    if (end - p >= 3) {
      uint32_t piece = symbol(r[p]) << SYMBOL_BITS | symbol(r[p + 1]);
      for (size_t q = p + 2; q < end; ++q) {
        piece = (piece << SYMBOL_BITS | symbol(r[q])) & PIECE_MASK;
        at(q - 2, piece & TRIGRAM_MASK, false);
        if (q >= p + 3) at(q - 3, piece, true);
      }
    }
    p = end + 1;
  }
}

}  // namespace

void SubstringIndex::reserve_entries(size_t bytes) {
  runs_.reserve(bytes + COMPARED_BYTES);
}

void SubstringIndex::append_to_entry(std::string_view piece) {
  // Every byte outside ALLOWED_CHARS becomes a separator: what stands between two is a run.
  const size_t start = runs_.size();
  runs_.append(piece);
  char* runs = runs_.data();
  for (size_t i = start; i < runs_.size(); ++i) {
    runs[i] = RUN_BYTE[static_cast<unsigned char>(runs[i])];
  }
}

void SubstringIndex::end_entry() {
  // An entry ends with a separator, which keeps it apart from the next.
  runs_.push_back(SEPARATOR);
}

void SubstringIndex::add_entry(std::string_view entry) {
  append_to_entry(entry);
  end_entry();
}

uint32_t bucket_of(const char* p, int bucket_bits) {
  return bucket_of_piece(trigram_of(p) << SYMBOL_BITS | symbol(p[3]), bucket_bits);
}

size_t sorted_above_for(size_t runs) {
  return runs < CACHED_RUNS ? SCANNED_IN_CACHE : SCANNED_PLACES;
}

template <typename Position>
bool build_place_buckets(std::string_view runs, std::vector<uint64_t>& trigrams,
                         PlaceBuckets<Position>& buckets, size_t sorted_above, SortingRoom room) {
  buckets = {};
  if (runs.size() > std::numeric_limits<Position>::max()) return false;
  const int bits = std::clamp(static_cast<int>(std::bit_width(runs.size() >> 5)), MIN_BUCKET_BITS,
                              MAX_BUCKET_BITS);
  const size_t count = size_t{1} << bits;
  buckets.bucket_bits_ = bits;
  buckets.sorted_above_ = sorted_above;
  std::vector<Position>& start = buckets.bucket_start_;
  trigrams.assign((TRIGRAM_MASK + 1) / 64, 0);
  start.assign(count + 1, 0);
  // One pass marks the trigrams and counts the places of each bucket, a second one files the
  // places by bucket.
  for_each_piece(runs, [&](size_t, uint32_t piece, bool four_bytes) {
    if (four_bytes) {
      ++start[bucket_of_piece(piece, bits) + 1];
    } else {
      trigrams[piece / 64] |= uint64_t{1} << (piece % 64);
    }
  });
  size_t longest = 0;
  for (size_t b = 0; b < count; ++b) {
    longest = std::max<size_t>(longest, start[b + 1]);
    start[b + 1] += start[b];
  }
  buckets.places_.resize(start[count]);
  {
    std::vector<Position> next(start.begin(), start.end() - 1);
    for_each_piece(runs, [&](size_t place, uint32_t piece, bool four_bytes) {
      if (four_bytes)
        buckets.places_[next[bucket_of_piece(piece, bits)]++] = static_cast<Position>(place);
    });
  }
  if (longest > sorted_above) {
    sort_long_buckets(runs, buckets.bucket_start_, buckets.places_, sorted_above,
                      std::max<size_t>(room.keyed_at_once, 1));
    const std::vector<Position>& places = buckets.places_;
    int bits = std::countr_zero(SAMPLED);
    const size_t most = std::max<size_t>(room.max_samples, 1);
    while ((places.size() - 1) >> bits >= most) ++bits;
    buckets.sample_bits_ = bits;
    const size_t sampled = size_t{1} << bits;
    buckets.samples_.resize((places.size() + sampled - 1) / sampled);
    for (size_t j = 0; j < buckets.samples_.size(); ++j) {
      if (j + PREFETCHED < buckets.samples_.size()) {
        __builtin_prefetch(runs.data() + places[(j + PREFETCHED) * sampled]);
      }
      buckets.samples_[j] = key_at(runs.data() + places[j * sampled]);
    }
  }
  return true;
}

namespace {

// The order of the bytes of a place, as its key shows them, against those of a word: below,
// equal to or above zero; equal means the place begins with the word when the word is at most
// as long as a key, and that the runs must tell otherwise.
struct WordKey {
  uint64_t key = 0;
  uint64_t mask = 0;  // the bytes of the key that the word has
  bool is_whole = false;

  explicit WordKey(std::string_view word) {
    const size_t n = std::min(word.size(), sizeof key);
    for (size_t i = 0; i < sizeof key; ++i) {
      key = key << 8 | (i < n ? static_cast<unsigned char>(word[i]) : 0u);
    }
    mask = n == sizeof key ? ~uint64_t{0} : ~(~uint64_t{0} >> (8 * n));
    is_whole = word.size() <= sizeof key;
  }
  int compare(uint64_t place_key) const {
    const uint64_t k = place_key & mask;
    return k < key ? -1 : k > key ? 1 : 0;
  }
};

// Below, equal to or above zero as the place (whose key is `place_key`) sorts before the word,
// begins with it or sorts after it.
int compare_place(const char* place, uint64_t place_key, const WordKey& key,
                  std::string_view word) {
  const int c = key.compare(place_key);
  if (c != 0 || key.is_whole) return c;
  return std::memcmp(place, word.data(), word.size());
}

// Whether a place of the sorted bucket [from, to) begins with the word (of at most
// COMPARED_BYTES bytes): the keys of every sampled place narrow the search down to the
// places between two samples without going to the runs.
template <typename Position>
bool occurs_in_sorted(std::string_view runs, const PlaceBuckets<Position>& buckets, size_t from,
                      size_t to, std::string_view word) {
  const WordKey key(word);
  const char* r = runs.data();
  const int bits = buckets.sample_bits();
  const size_t sampled = size_t{1} << bits;
  // The first sample in the bucket that does not sort before the word.
  const size_t first_sample = (from + sampled - 1) >> bits;
  const size_t end_sample = (to + sampled - 1) >> bits;
  size_t low = first_sample;
  size_t high = end_sample;
  while (low < high) {
    const size_t middle = low + (high - low) / 2;
    const int c =
        compare_place(r + buckets.places()[middle << bits], buckets.samples()[middle], key, word);
    if (c == 0) return true;
    if (c < 0) {
      low = middle + 1;
    } else {
      high = middle;
    }
  }
  // The first place that does not sort before the word lies after the sample before it and at
  // or before that sample.
  size_t place_low = low == first_sample ? from : ((low - 1) << bits) + 1;
  size_t place_high = low == end_sample ? to : low << bits;
  while (place_low < place_high) {
    const size_t middle = place_low + (place_high - place_low) / 2;
    const char* place = r + buckets.places()[middle];
    const int c = compare_place(place, key_at(place), key, word);
    if (c == 0) return true;
    if (c < 0) {
      place_low = middle + 1;
    } else {
      place_high = middle;
    }
  }
  return false;
}

}  // namespace

template <typename Position>
bool occurs_in_buckets(std::string_view runs, const PlaceBuckets<Position>& buckets,
                       std::string_view word) {
  const int bits = buckets.bucket_bits();
  const auto size_of = [&](uint32_t b) -> size_t {
    return buckets.bucket_start()[b + 1] - buckets.bucket_start()[b];
  };
  // The rarest four-byte piece of the word.
  const uint32_t first = bucket_of(word.data(), bits);
  const size_t first_size = size_of(first);
  uint32_t best = first;
  size_t best_size = first_size;
  size_t best_offset = 0;
  for (size_t k = 1; best_size != 0 && k + 4 <= word.size(); ++k) {
    const uint32_t b = bucket_of(word.data() + k, bits);
    const size_t size = size_of(b);
    if (size < best_size) {
      best = b;
      best_size = size;
      best_offset = k;
    }
  }
  if (best_size == 0) return false;
  const char* r = runs.data();
  if (best_size > SCANNED_PLACES && first_size > buckets.sorted_above() &&
      word.size() <= COMPARED_BYTES) {
    return occurs_in_sorted(runs, buckets, buckets.bucket_start()[first],
                            buckets.bucket_start()[first + 1], word);
  }
  // Verify the word at each place of its rarest piece. A bucket holds other pieces as well: the
  // piece itself is compared first, in one step.
  uint32_t piece;
  std::memcpy(&piece, word.data() + best_offset, 4);
  for (size_t i = buckets.bucket_start()[best]; i < buckets.bucket_start()[best + 1]; ++i) {
    const size_t p = buckets.places()[i];
    uint32_t there;
    std::memcpy(&there, r + p, 4);
    if (there != piece || p < best_offset) continue;
    const size_t s = p - best_offset;
    if (s + word.size() <= runs.size() && std::memcmp(r + s, word.data(), word.size()) == 0) {
      return true;
    }
  }
  return false;
}

template bool build_place_buckets(std::string_view, std::vector<uint64_t>&, PlaceBuckets<uint16_t>&,
                                  size_t, SortingRoom);
template bool build_place_buckets(std::string_view, std::vector<uint64_t>&, PlaceBuckets<uint32_t>&,
                                  size_t, SortingRoom);
template bool build_place_buckets(std::string_view, std::vector<uint64_t>&, PlaceBuckets<uint64_t>&,
                                  size_t, SortingRoom);
template bool occurs_in_buckets(std::string_view, const PlaceBuckets<uint16_t>&, std::string_view);
template bool occurs_in_buckets(std::string_view, const PlaceBuckets<uint32_t>&, std::string_view);
template bool occurs_in_buckets(std::string_view, const PlaceBuckets<uint64_t>&, std::string_view);

void SubstringIndex::finish() {
  const bool has_entries = !runs_.empty();
  runs_.append(COMPARED_BYTES, SEPARATOR);
  // Nothing occurs in an index without entries: its tables, cleared at their full size however
  // small the list, are left unbuilt.
  if (!has_entries) return;
  const size_t sorted_above = sorted_above_for(runs_.size());
  wide_ = {};
  is_wide_ = !build_place_buckets(runs_, trigrams_, narrow_, sorted_above);
  if (is_wide_) build_place_buckets(runs_, trigrams_, wide_, sorted_above);
}

bool SubstringIndex::occurs_in_entry(std::string_view word) const {
  if (runs_.empty() || word.empty()) return false;
  for (char c : word) {
    if (!(text::byte_class(c) & text::IS_ALLOWED)) return false;
  }
  if (word.size() < 3) return runs_.find(word) != std::string::npos;
  if (trigrams_.empty()) return false;
  if (word.size() == 3) {
    const uint32_t t = trigram_of(word.data());
    return (trigrams_[t / 64] >> (t % 64)) & 1;
  }
  return is_wide_ ? occurs_in_buckets(runs_, wide_, word) : occurs_in_buckets(runs_, narrow_, word);
}

}  // namespace sidefiles
