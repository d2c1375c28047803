#include "words/word_table.hpp"

#include <algorithm>
#include <bit>
#include <cstring>
#include <utility>

namespace words {

namespace {

constexpr size_t INITIAL_SLOTS = 1 << 12;
// Words of the table and refused words together; keeps ids and arena offsets far from 2^32.
constexpr size_t REMEMBERED_WORDS = 4 * MAX_WORDS;
constexpr uint64_t TAG_MASK = 0xFFFFFFFF00000000ull;

// Words are kept zero-padded to whole 8-byte chunks, in the arena as in the key of a lookup, so
// that hashing and comparing go by chunks.
struct PaddedWord {
  alignas(8) char bytes[64];
  size_t chunks;
};

uint64_t chunk(const char* p) {
  uint64_t v;
  std::memcpy(&v, p, 8);
  return v;
}

void put_chunk(char* p, uint64_t v) {
  std::memcpy(p, &v, 8);
}

static_assert(std::endian::native == std::endian::little, "chunks are read little-endian");

// Fixed-size copies only: whole chunks, then the last partial one read as the word's last eight
// bytes shifted into place (or byte by byte for words under eight bytes).
PaddedWord pad(std::string_view word) {
  PaddedWord p;
  const size_t n = word.size();
  const size_t full = n / 8;
  const size_t rest = n % 8;
  p.chunks = full + (rest != 0);
  for (size_t i = 0; i < full; ++i) put_chunk(p.bytes + 8 * i, chunk(word.data() + 8 * i));
  if (rest != 0) {
    uint64_t v = 0;
    if (n >= 8) {
      v = chunk(word.data() + n - 8) >> (8 * (8 - rest));
    } else {
      for (size_t i = rest; i-- > 0;) v = (v << 8) | static_cast<unsigned char>(word[i]);
    }
    put_chunk(p.bytes + 8 * full, v);
  }
  return p;
}

uint64_t padded_hash(const char* bytes, size_t chunks, size_t length) {
  constexpr uint64_t K = 0x9E3779B97F4A7C15ull;
  uint64_t h = length * K;
  for (size_t i = 0; i < chunks; ++i) {
    h = (h ^ chunk(bytes + 8 * i)) * K;
    h ^= h >> 29;
  }
  h ^= h >> 32;
  h *= 0xD6E8FEB86659FD93ull;
  h ^= h >> 32;
  return h;
}

bool same_chunks(const char* a, const char* b, size_t chunks) {
  for (size_t i = 0; i < chunks; ++i) {
    if (chunk(a + 8 * i) != chunk(b + 8 * i)) return false;
  }
  return true;
}

uint64_t tag_of(uint64_t hash) {
  return hash & TAG_MASK;
}

uint64_t stored_hash(const WordTable& table, uint32_t id) {
  const WordEntry& e = table.entries[id];
  return padded_hash(table.arena.data() + e.offset, (e.length + 7u) / 8, e.length);
}

void grow_index(WordTable& table) {
  std::vector<uint64_t> old = std::move(table.slots);
  table.slots.assign(old.size() * 2, 0);
  const size_t mask = table.slots.size() - 1;
  for (uint64_t entry : old) {
    if (entry == 0) continue;
    size_t i = stored_hash(table, static_cast<uint32_t>(entry) - 1) & mask;
    while (table.slots[i] != 0) i = (i + 1) & mask;
    table.slots[i] = entry;
  }
}

// The slot that holds `key`, or the empty slot where it belongs.
size_t find_slot(const WordTable& table, const PaddedWord& key, size_t length, uint64_t hash) {
  const size_t mask = table.slots.size() - 1;
  const uint64_t tag = tag_of(hash);
  size_t i = hash & mask;
  for (;;) {
    const uint64_t entry = table.slots[i];
    if (entry == 0) return i;
    if ((entry & TAG_MASK) == tag) {
      const WordEntry& e = table.entries[static_cast<uint32_t>(entry) - 1];
      if (e.length == length) {
        const char* stored = key.chunks <= 2 ? reinterpret_cast<const char*>(e.prefix)
                                             : table.arena.data() + e.offset;
        if (same_chunks(stored, key.bytes, key.chunks)) return i;
      }
    }
    i = (i + 1) & mask;
  }
}

void count_existing(WordTable& table, uint32_t id) {
  WordEntry& e = table.entries[id];
  const uint32_t k = e.position;
  const int64_t count = ++table.counts[k];
  if (k == 0 || count <= table.counts[k - 1]) return;
  const uint32_t before = table.order[k - 1];
  std::swap(table.counts[k], table.counts[k - 1]);
  table.order[k - 1] = id;
  table.order[k] = before;
  e.position = k - 1;
  table.entries[before].position = k;
}

// Stores the word and indexes it; `position` is REFUSED for a word that stays out of the order.
uint32_t store_word(WordTable& table, const PaddedWord& key, size_t length, uint64_t hash,
                    size_t slot, uint32_t position) {
  const auto id = static_cast<uint32_t>(table.entries.size());
  WordEntry e{
      {0, 0}, static_cast<uint32_t>(table.arena.size()), position, static_cast<uint8_t>(length)};
  std::memcpy(e.prefix, key.bytes, std::min<size_t>(key.chunks, 2) * 8);
  table.entries.push_back(e);
  table.arena.append(key.bytes, key.chunks * 8);
  table.slots[slot] = tag_of(hash) | (uint64_t{id} + 1);
  if (table.entries.size() * 2 > table.slots.size()) grow_index(table);
  return id;
}

Registration add_word(WordTable& table, const PaddedWord& key, size_t length, uint64_t hash,
                      size_t slot) {
  if (table_size(table) >= table.capacity) {
    table.overflowed = true;
    return Registration::table_full;
  }
  const uint32_t id =
      store_word(table, key, length, hash, slot, static_cast<uint32_t>(table.order.size()));
  table.counts.push_back(1);
  table.order.push_back(id);
  return Registration::added;
}

}  // namespace

void empty_table(WordTable& table, int64_t capacity) {
  table = WordTable();
  table.capacity = capacity;
  table.slots.assign(INITIAL_SLOTS, 0);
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

int64_t count_at(const WordTable& table, int64_t position) {
  return table.counts[static_cast<size_t>(position - 1)];
}

Registration register_word(WordTable& table, std::string_view word, AcceptNew accept_new,
                           const void* context) {
  const PaddedWord key = pad(word);
  const uint64_t hash = padded_hash(key.bytes, key.chunks, word.size());
  const size_t slot = find_slot(table, key, word.size(), hash);
  const uint64_t entry = table.slots[slot];
  if (entry != 0) {
    const auto id = static_cast<uint32_t>(entry) - 1;
    if (table.entries[id].position == REFUSED) return Registration::refused;
    count_existing(table, id);
    return Registration::counted;
  }
  if (accept_new != nullptr && !accept_new(context, word)) {
    // Refused words are remembered up to a bound, past which they are simply asked about again.
    if (table.entries.size() < REMEMBERED_WORDS) {
      store_word(table, key, word.size(), hash, slot, REFUSED);
    }
    return Registration::refused;
  }
  return add_word(table, key, word.size(), hash, slot);
}

}  // namespace words
