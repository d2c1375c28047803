#include "words/word_table.hpp"

#include <algorithm>
#include <bit>
#include <cstring>
#include <utility>

#include "simd/padding.hpp"

namespace words {

namespace {

constexpr int INITIAL_SLOT_BITS = 12;
// Words of the table and refused words together; keeps ids and arena offsets far from 2^32.
constexpr size_t REMEMBERED_WORDS = 4 * MAX_WORDS;

uint64_t chunk(const char* p) {
  uint64_t v;
  std::memcpy(&v, p, 8);
  return v;
}

static_assert(std::endian::native == std::endian::little, "chunks are read little-endian");

// The low `n` bytes of a chunk, for n = 0 to 8.
constexpr uint64_t low_bytes(uint64_t v, size_t n) {
  return n >= 8 ? v : v & ((uint64_t{1} << (8 * n)) - 1);
}

constexpr uint64_t K = 0x9E3779B97F4A7C15ull;

// For a head of n bytes (0 to 16): the masks of its two chunks.
struct HeadMasks {
  uint64_t m[17][2];
  constexpr const uint64_t* operator[](size_t n) const { return m[n]; }
};

constexpr HeadMasks make_head_masks() {
  HeadMasks masks{};
  for (size_t n = 0; n <= 16; ++n) {
    masks.m[n][0] = low_bytes(~uint64_t{0}, std::min<size_t>(n, 8));
    masks.m[n][1] = low_bytes(~uint64_t{0}, n < 8 ? 0 : n - 8);
  }
  return masks;
}

constexpr HeadMasks HEAD_MASKS = make_head_masks();

// The index takes the upper bits of the hash, where the products mix in every bit of the word.
uint64_t head_hash(uint64_t c0, uint64_t c1, size_t length) {
  return (c0 * K) ^ (c1 * 0xC2B2AE3D27D4EB4Full) ^ length;
}

uint64_t mix_chunk(uint64_t h, uint64_t v) {
  h = (h ^ v) * K;
  return h ^ (h >> 29);
}

uint64_t stored_hash(const WordTable& table, uint32_t id) {
  return word_key(word_of(table, id)).hash;
}

size_t first_slot(const WordTable& table, uint64_t hash) {
  return static_cast<size_t>(hash >> table.index_shift);
}

// slots.size() - 1, without a division by the slot's size.
size_t slot_mask(const WordTable& table) {
  return static_cast<size_t>(~uint64_t{0} >> table.index_shift);
}

void grow_index(WordTable& table) {
  std::vector<IndexSlot> old = std::move(table.slots);
  table.slots.assign(old.size() * 2, IndexSlot{});
  --table.index_shift;
  const size_t mask = table.slots.size() - 1;
  for (const IndexSlot& slot : old) {
    if (slot.id_plus_one == 0) continue;
    size_t i = first_slot(table, stored_hash(table, slot.id_plus_one - 1));
    while (table.slots[i].id_plus_one != 0) i = (i + 1) & mask;
    table.slots[i] = slot;
    table.slot_of[slot.id_plus_one - 1] = static_cast<uint32_t>(i);
  }
}

// The slot that holds `word`, or the empty slot where it belongs.
size_t find_slot(const WordTable& table, std::string_view word, const WordKey& key) {
  const size_t mask = slot_mask(table);
  size_t i = first_slot(table, key.hash);
  for (;;) {
    const IndexSlot& slot = table.slots[i];
    if (slot.head[0] == key.head[0] && slot.head[1] == key.head[1] && slot.length == word.size() &&
        (word.size() <= 16 ||
         std::memcmp(table.arena.data() + table.entries[slot.id_plus_one - 1].offset + 16,
                     word.data() + 16, word.size() - 16) == 0)) {
      return i;
    }
    if (slot.id_plus_one == 0) return i;
    i = (i + 1) & mask;
  }
}

// Inlined into both registration loops, where it is the common case.
[[gnu::always_inline]] inline void count_existing(WordTable& table, IndexSlot& slot) {
  const uint32_t k = slot.position;
  const int64_t count = ++table.counts[k];
  if (k == 0 || count <= table.counts[k - 1]) return;
  const uint32_t before = table.order[k - 1];
  std::swap(table.counts[k], table.counts[k - 1]);
  table.order[k - 1] = slot.id_plus_one - 1;
  table.order[k] = before;
  slot.position = k - 1;
  table.slots[table.slot_of[before]].position = k;
}

// Stores the word and indexes it; `position` is REFUSED for a word that stays out of the order.
uint32_t store_word(WordTable& table, std::string_view word, const WordKey& key, size_t slot,
                    uint32_t position) {
  const auto id = static_cast<uint32_t>(table.entries.size());
  table.entries.push_back(
      WordEntry{static_cast<uint32_t>(table.arena.size()), static_cast<uint8_t>(word.size())});
  table.slot_of.push_back(static_cast<uint32_t>(slot));
  table.arena.append(word);
  table.arena.append((8 - word.size() % 8) % 8, '\0');
  table.slots[slot] = IndexSlot{
      {key.head[0], key.head[1]}, id + 1, static_cast<uint32_t>(word.size()), position, 0};
  if (table.entries.size() * 2 > table.slots.size()) grow_index(table);
  return id;
}

Registration add_word(WordTable& table, std::string_view word, const WordKey& key, size_t slot) {
  if (table_size(table) >= table.capacity) {
    table.overflowed = true;
    return Registration::table_full;
  }
  const uint32_t id = store_word(table, word, key, slot, static_cast<uint32_t>(table.order.size()));
  table.counts.push_back(1);
  table.order.push_back(id);
  return Registration::added;
}

}  // namespace

void empty_table(WordTable& table, int64_t capacity) {
  table = WordTable();
  table.capacity = capacity;
  table.slots.assign(size_t{1} << INITIAL_SLOT_BITS, IndexSlot{});
  table.index_shift = 64 - INITIAL_SLOT_BITS;
}

int64_t table_size(const WordTable& table) {
  return static_cast<int64_t>(table.order.size());
}

std::string_view word_of(const WordTable& table, uint32_t id) {
  const WordEntry& e = table.entries[id];
  return std::string_view(table.arena.data() + e.offset, e.length);
}

std::string_view word_at(const WordTable& table, int64_t position) {
  return word_of(table, table.order[static_cast<size_t>(position - 1)]);
}

void set_positions(WordTable& table, const std::vector<uint32_t>& position_of) {
  // Slot by slot, so that the writes go through the index in order.
  for (IndexSlot& slot : table.slots) {
    if (slot.id_plus_one != 0) slot.position = position_of[slot.id_plus_one - 1];
  }
}

int64_t count_at(const WordTable& table, int64_t position) {
  return table.counts[static_cast<size_t>(position - 1)];
}

namespace {

// The key without its hash.
WordKey padded_word_key_head(const char* word, size_t length) {
  // Masks instead of branches on the length, which varies from word to word.
  const size_t head = std::min<size_t>(length, 16);
  return WordKey{{chunk(word) & HEAD_MASKS[head][0], chunk(word + 8) & HEAD_MASKS[head][1]}, 0};
}

// Starts loading the index slot where the word's lookup begins.
void prefetch_word(const WordTable& table, const WordKey& key) {
  __builtin_prefetch(table.slots.data() + first_slot(table, key.hash));
}

// A word that is not in the table yet; `slot` is the empty slot where it belongs.
[[gnu::noinline]] Registration register_new(WordTable& table, std::string_view word,
                                            const WordKey& key, size_t slot, AcceptNew accept_new,
                                            const void* context) {
  if (accept_new != nullptr && !accept_new(context, word)) {
    // Refused words are remembered up to a bound, past which they are simply asked about again.
    if (table.entries.size() < REMEMBERED_WORDS) store_word(table, word, key, slot, REFUSED);
    return Registration::refused;
  }
  return add_word(table, word, key, slot);
}

inline Registration register_with_key(WordTable& table, std::string_view word, const WordKey& key,
                                      AcceptNew accept_new, const void* context) {
  const size_t i = find_slot(table, word, key);
  IndexSlot& slot = table.slots[i];
  if (slot.id_plus_one == 0) return register_new(table, word, key, i, accept_new, context);
  if (slot.position == REFUSED) return Registration::refused;
  count_existing(table, slot);
  return Registration::counted;
}

}  // namespace

WordKey word_key(std::string_view word) {
  // A copy with the padding that padded_word_key reads.
  char padded[simd::WINDOW_SIZE + simd::PADDING] = {};
  std::memcpy(padded, word.data(), std::min(word.size(), simd::WINDOW_SIZE));
  return padded_word_key(padded, word.size());
}

WordKey padded_word_key(const char* word, size_t length) {
  WordKey key = padded_word_key_head(word, length);
  uint64_t h = head_hash(key.head[0], key.head[1], length);
  for (size_t at = 16; at < length; at += 8)
    h = mix_chunk(h, low_bytes(chunk(word + at), length - at));
  key.hash = h;
  return key;
}

Registration register_word(WordTable& table, std::string_view word, AcceptNew accept_new,
                           const void* context) {
  return register_with_key(table, word, word_key(word), accept_new, context);
}

void register_words(WordTable& table, const WordSpan* words, size_t count, AcceptNew accept_new,
                    const void* context) {
  // In groups whose index slots are requested from memory first, so that their lookups overlap
  // instead of waiting one after the other.
  constexpr size_t GROUP = 64;
  WordKey keys[GROUP];
  for (size_t at = 0; at < count; at += GROUP) {
    const size_t n = std::min(GROUP, count - at);
    for (size_t i = 0; i < n; ++i) {
      keys[i] = padded_word_key(words[at + i].bytes, words[at + i].length);
      prefetch_word(table, keys[i]);
    }
    for (size_t i = 0; i < n; ++i) {
      register_with_key(table, std::string_view(words[at + i].bytes, words[at + i].length), keys[i],
                        accept_new, context);
    }
  }
}

void register_hashed_words(WordTable& table, const char* first, const char* second,
                           const HashedWord* words, size_t count, AcceptNew accept_new,
                           const void* context) {
  // What counting a word reads, requested from memory some words ahead, each step with what the
  // step before it brought in (guessing that the word is in its first slot, and counted): its
  // index slot, its count and the count and id before it, which a one-step move exchanges, the
  // slot of that id, and the slot itself. The loads of many words then overlap.
  constexpr size_t AHEAD = 24;
  const auto bytes_of = [&](const HashedWord& w) {
    return w.at < IN_SECOND ? first + w.at : second + (w.at - IN_SECOND);
  };
  const auto slot_of_word = [&](size_t i) -> const IndexSlot& {
    return table.slots[first_slot(table, words[i].hash)];
  };
  for (size_t i = 0; i < count; ++i) {
    if (i + AHEAD < count) __builtin_prefetch(&slot_of_word(i + AHEAD));
    const char* word = bytes_of(words[i]);
    WordKey key = padded_word_key_head(word, words[i].length);
    key.hash = words[i].hash;
    register_with_key(table, std::string_view(word, words[i].length), key, accept_new, context);
  }
}

}  // namespace words
