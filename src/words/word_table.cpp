#include "words/word_table.hpp"

#include <algorithm>
#include <bit>
#include <cstring>
#include <utility>

namespace words {

namespace {

constexpr int INITIAL_SLOT_BITS = 12;
// Words whose index slots are requested from memory together, before their lookups.
constexpr size_t PREFETCH_GROUP = 64;
// Words of the table and refused words together; keeps ids and arena offsets far from 2^32.
constexpr size_t REMEMBERED_WORDS = 4 * MAX_WORDS;
// Far beyond the displacements of random keys at half load (one in 0.82^d of the words is
// displaced by d or more), so that in practice only words built against the key reach it.
constexpr size_t MAX_DISPLACEMENT = 128;
// The position of a word that was refused: it is remembered, but not in the order.
constexpr uint32_t REFUSED = UINT32_MAX;

uint64_t big_endian_chunk(const char* p) {
  return __builtin_bswap64(chunk(p));
}

}  // namespace

WordTable::WordTable(int64_t capacity) : WordTable(capacity, random_hash_key()) {
  key_given_ = false;
}

WordTable::WordTable(int64_t capacity, const HashKey& key)
    : key_(key), key_given_(true), capacity_(capacity) {
  slots_.assign(size_t{1} << INITIAL_SLOT_BITS, Slot{});
  index_shift_ = HASH_BITS - INITIAL_SLOT_BITS;
}

void WordTable::take_new_key() {
  key_ = key_given_ ? next_hash_key(key_) : random_hash_key();
  ++rekeys_;
}

// Inlined into the registration loops, where it is the common case.
[[gnu::always_inline]] inline WordTable::Key WordTable::padded_word_key(const char* word,
                                                                        size_t length) const {
  Key key;
  padded_head(word, length, key.head);
  key.hash = padded_hash(key_, word, length, key.head);
  return key;
}

WordTable::Key WordTable::word_key(std::string_view word) const {
  // A copy with the room that padded_word_key reads.
  char padded[READABLE_FROM_WORD] = {};
  std::memcpy(padded, word.data(), std::min(word.size(), READABLE_FROM_WORD));
  return padded_word_key(padded, word.size());
}

// The key of a stored word, from its bytes, which the arena holds zero-padded to whole chunks.
WordTable::Key WordTable::stored_key(uint32_t id) const {
  const Entry& entry = entries_[id];
  const char* word = arena_.data() + entry.offset;
  Key key;
  // A chunk past a word's own belongs to the next word, or lies past the arena.
  key.head[0] = entry.length > 0 ? chunk(word) : 0;
  key.head[1] = entry.length > CHUNK_SIZE ? chunk(word + CHUNK_SIZE) : 0;
  key.hash = padded_hash(key_, word, entry.length, key.head);
  return key;
}

// Places every stored word in `slot_count` slots, `position_of` giving each its position;
// false when one lands too far from where its hash points.
bool WordTable::place_words(const std::vector<uint32_t>& position_of, size_t slot_count) {
  slots_.assign(slot_count, Slot{});
  index_shift_ = HASH_BITS - std::countr_zero(slot_count);
  const size_t mask = slot_count - 1;
  for (uint32_t id = 0; id < entries_.size(); ++id) {
    const Key key = stored_key(id);
    const size_t home = home_slot(key.hash);
    size_t i = home;
    while (slots_[i].id_plus_one != 0) i = (i + 1) & mask;
    if (((i - home) & mask) > MAX_DISPLACEMENT) return false;
    slots_[i] = Slot{{key.head[0], key.head[1]}, id + 1, entries_[id].length, position_of[id], 0};
    slot_of_[id] = static_cast<uint32_t>(i);
  }
  return true;
}

// Places every stored word anew in `slot_count` slots; while a word lands too far from where
// its hash points, takes a new key and starts over, in twice the slots after a second failure.
// The words come from the arena, not from the old slots, which go first: the old and the new
// index at once would be the peak of memory while the words are counted.
void WordTable::rebuild_index(size_t slot_count) {
  std::vector<uint32_t> position_of(entries_.size());
  for (const Slot& slot : slots_) {
    if (slot.id_plus_one != 0) position_of[slot.id_plus_one - 1] = slot.position;
  }
  std::vector<Slot>().swap(slots_);
  for (int attempt = 1; !place_words(position_of, slot_count); ++attempt) {
    take_new_key();
    if (attempt >= 2) slot_count *= 2;
  }
}

// The slot that holds `word`, or the empty slot where it belongs.
[[gnu::always_inline]] inline size_t WordTable::find_slot(std::string_view word,
                                                          const Key& key) const {
  // slots_.size() - 1, without a division by the slot's size.
  const size_t mask = static_cast<size_t>(~uint64_t{0} >> index_shift_);
  size_t i = home_slot(key.hash);
  for (;;) {
    const Slot& slot = slots_[i];
    if (slot.head[0] == key.head[0] && slot.head[1] == key.head[1] && slot.length == word.size() &&
        (word.size() <= 16 ||
         std::memcmp(arena_.data() + entries_[slot.id_plus_one - 1].offset + 16, word.data() + 16,
                     word.size() - 16) == 0)) {
      return i;
    }
    if (slot.id_plus_one == 0) return i;
    i = (i + 1) & mask;
  }
}

[[gnu::always_inline]] inline void WordTable::count_existing(Slot& slot) {
  const uint32_t k = slot.position;
  const int64_t count = ++counts_[k];
  if (k == 0 || count <= counts_[k - 1]) return;
  const uint32_t before = order_[k - 1];
  std::swap(counts_[k], counts_[k - 1]);
  order_[k - 1] = slot.id_plus_one - 1;
  order_[k] = before;
  slot.position = k - 1;
  slots_[slot_of_[before]].position = k;
}

// Stores the word and indexes it; `position` is REFUSED for a word that stays out of the order.
uint32_t WordTable::store_word(std::string_view word, const Key& key, size_t slot,
                               uint32_t position) {
  const uint32_t id = store_bytes(word);
  slot_of_.push_back(static_cast<uint32_t>(slot));
  slots_[slot] =
      Slot{{key.head[0], key.head[1]}, id + 1, static_cast<uint32_t>(word.size()), position, 0};
  return id;
}

Registration WordTable::add_to_order(std::string_view word, const Key& key, size_t slot) {
  if (size() >= capacity_) {
    overflowed_ = true;
    return Registration::table_full;
  }
  const uint32_t id = store_word(word, key, slot, static_cast<uint32_t>(order_.size()));
  counts_.push_back(1);
  order_.push_back(id);
  return Registration::added;
}

// A word that is not in the table yet; `slot` is the empty slot where it belongs.
[[gnu::noinline]] Registration WordTable::register_new(std::string_view word, const Key& key,
                                                       size_t slot, const NewWordFilter* filter) {
  const size_t displacement = (slot - home_slot(key.hash)) & (slots_.size() - 1);
  insertion_probes_ += static_cast<int64_t>(displacement) + 1;
  Registration result = Registration::refused;
  const size_t stored = entries_.size();
  if (filter != nullptr && !filter->accept(word)) {
    // Refused words are remembered up to as many as the table can hold, past which they are
    // simply asked about again: their memory stays within the table's own.
    const size_t refused = entries_.size() - order_.size();
    if (refused < static_cast<size_t>(capacity_) && entries_.size() < REMEMBERED_WORDS) {
      store_word(word, key, slot, REFUSED);
    }
  } else {
    result = add_to_order(word, key, slot);
  }
  if (entries_.size() == stored) return result;
  if (entries_.size() * 2 > slots_.size()) {
    rebuild_index(slots_.size() * 2);
  } else if (displacement > MAX_DISPLACEMENT) {
    take_new_key();
    rebuild_index(slots_.size());
  }
  return result;
}

inline Registration WordTable::register_with_key(std::string_view word, const Key& key,
                                                 const NewWordFilter* filter) {
  const size_t i = find_slot(word, key);
  Slot& slot = slots_[i];
  if (slot.id_plus_one == 0) return register_new(word, key, i, filter);
  if (slot.position == REFUSED) return Registration::refused;
  count_existing(slot);
  return Registration::counted;
}

Registration WordTable::register_word(std::string_view word, const NewWordFilter* filter) {
  return register_with_key(word, word_key(word), filter);
}

void WordTable::register_words(const WordSpan* words, size_t count, const NewWordFilter* filter) {
  // In groups whose index slots are requested from memory first, so that their lookups overlap
  // instead of waiting one after the other.
  Key keys[PREFETCH_GROUP];
  for (size_t at = 0; at < count; at += PREFETCH_GROUP) {
    const WordSpan* group = words + at;
    const size_t n = std::min(PREFETCH_GROUP, count - at);
    for (size_t i = 0; i < n; ++i) {
      keys[i] = padded_word_key(group[i].bytes, group[i].length);
      __builtin_prefetch(slots_.data() + home_slot(keys[i].hash));
    }
    const int64_t rekeys = rekeys_;
    for (size_t i = 0; i < n; ++i) {
      if (rekeys_ != rekeys) {
        // The index took a new key: the rest of the group is looked up one by one under it.
        for (; i < n; ++i) register_word(std::string_view(group[i].bytes, group[i].length), filter);
        break;
      }
      register_with_key(std::string_view(group[i].bytes, group[i].length), keys[i], filter);
    }
  }
}

uint32_t WordTable::store_bytes(std::string_view word) {
  const auto id = static_cast<uint32_t>(entries_.size());
  entries_.push_back(
      Entry{static_cast<uint32_t>(arena_.size()), static_cast<uint8_t>(word.size())});
  const size_t offset = arena_.size();
  arena_.resize(offset + padded_length(word.size()));
  write_padded(offset, word);
  return id;
}

void WordTable::write_padded(size_t offset, std::string_view word) {
  const size_t padded = padded_length(word.size());
  // An empty word takes no bytes, and an empty arena has no data to write to.
  if (padded == 0) return;
  char* const at = arena_.data() + offset;
  std::memcpy(at, word.data(), word.size());
  std::memset(at + word.size(), 0, padded - word.size());
}

void WordTable::make_room_counted(size_t words, size_t padded_bytes) {
  entries_.resize(words);
  order_.resize(words);
  counts_.resize(words);
  // Written by set_counted(), the padding too.
  arena_.resize(padded_bytes);
}

void WordTable::set_counted(size_t k, size_t offset, std::string_view word, int64_t count) {
  entries_[k] = Entry{static_cast<uint32_t>(offset), static_cast<uint8_t>(word.size())};
  write_padded(offset, word);
  order_[k] = static_cast<uint32_t>(k);
  counts_[k] = count;
}

void WordTable::release_index() {
  std::vector<Slot>().swap(slots_);
  std::vector<uint32_t>().swap(slot_of_);
}

// Words hold ASCII bytes only, so byte order is the order of compare_text; their zero-padded
// chunks compare as big-endian numbers in that order, a shorter word first.
std::vector<uint32_t> WordTable::alphabetical_ranks() const {
  struct Item {
    uint64_t head;  // the first chunk
    uint32_t position;
  };
  const char* arena = arena_.data();
  std::vector<Item> items(order_.size());
  for (uint32_t p = 0; p < items.size(); ++p) {
    items[p] = {big_endian_chunk(arena + entries_[order_[p]].offset), p};
  }
  // By the first chunk, a byte at a time from its last (a stable radix sort, which skips the
  // bytes that all words share)...
  std::vector<Item> spare(items.size());
  for (int shift = 0; shift < 64; shift += 8) {
    size_t start[257] = {};
    for (const Item& item : items) ++start[((item.head >> shift) & 0xFF) + 1];
    if (std::find(start + 1, start + 257, items.size()) != start + 257) continue;
    for (size_t d = 0; d < 256; ++d) start[d + 1] += start[d];
    for (const Item& item : items) spare[start[(item.head >> shift) & 0xFF]++] = item;
    items.swap(spare);
  }
  // ... then the words that share it by the rest of their chunks, a shorter word first.
  const auto before = [&](const Item& a, const Item& b) {
    const Entry& x = entries_[order_[a.position]];
    const Entry& y = entries_[order_[b.position]];
    const size_t chunks = (std::min(x.length, y.length) + 7u) / 8;
    for (size_t i = 1; i < chunks; ++i) {
      const uint64_t p = big_endian_chunk(arena + x.offset + 8 * i);
      const uint64_t q = big_endian_chunk(arena + y.offset + 8 * i);
      if (p != q) return p < q;
    }
    return x.length < y.length;
  };
  for (size_t b = 0; b < items.size();) {
    size_t e = b + 1;
    while (e < items.size() && items[e].head == items[b].head) ++e;
    if (e - b > 1) std::sort(items.begin() + b, items.begin() + e, before);
    b = e;
  }
  std::vector<uint32_t> ranks(items.size());
  for (uint32_t r = 0; r < items.size(); ++r) ranks[items[r].position] = r;
  return ranks;
}

}  // namespace words
