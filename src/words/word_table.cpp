#include "words/word_table.hpp"

#include <cstring>
#include <utility>

namespace words {

namespace {

constexpr size_t INITIAL_SLOTS = 1 << 12;

uint64_t tag_of(uint64_t hash) { return hash & 0xFFFFFFFF00000000ull; }

void grow_index(WordTable& table) {
  std::vector<uint64_t> old = std::move(table.slots);
  table.slots.assign(old.size() * 2, 0);
  const size_t mask = table.slots.size() - 1;
  for (uint64_t entry : old) {
    if (entry == 0) continue;
    const uint32_t id = static_cast<uint32_t>(entry) - 1;
    size_t i = word_hash(word_of(table, id)) & mask;
    while (table.slots[i] != 0) i = (i + 1) & mask;
    table.slots[i] = entry;
  }
}

}  // namespace

uint64_t word_hash(std::string_view word) {
  constexpr uint64_t K = 0x9E3779B97F4A7C15ull;
  uint64_t h = word.size() * K;
  const char* p = word.data();
  size_t n = word.size();
  while (n >= 8) {
    uint64_t v;
    std::memcpy(&v, p, 8);
    h = (h ^ v) * K;
    h ^= h >> 29;
    p += 8;
    n -= 8;
  }
  if (n > 0) {
    uint64_t v = 0;
    std::memcpy(&v, p, n);
    h = (h ^ v) * K;
  }
  h ^= h >> 32;
  h *= 0xD6E8FEB86659FD93ull;
  h ^= h >> 32;
  return h;
}

void empty_table(WordTable& table, int64_t capacity) {
  table = WordTable();
  table.capacity = capacity;
  table.slots.assign(INITIAL_SLOTS, 0);
}

int64_t table_size(const WordTable& table) { return static_cast<int64_t>(table.order.size()); }

std::string_view word_of(const WordTable& table, uint32_t id) {
  return std::string_view(table.arena.data() + table.offsets[id], table.lengths[id]);
}

std::string_view word_at(const WordTable& table, int64_t position) {
  return word_of(table, table.order[static_cast<size_t>(position - 1)]);
}

int64_t count_at(const WordTable& table, int64_t position) {
  return table.counts[table.order[static_cast<size_t>(position - 1)]];
}

size_t find_slot(const WordTable& table, std::string_view word, uint64_t hash) {
  const size_t mask = table.slots.size() - 1;
  const uint64_t tag = tag_of(hash);
  size_t i = hash & mask;
  for (;;) {
    const uint64_t entry = table.slots[i];
    if (entry == 0) return i;
    if ((entry & 0xFFFFFFFF00000000ull) == tag) {
      const uint32_t id = static_cast<uint32_t>(entry) - 1;
      if (table.lengths[id] == word.size() &&
          std::memcmp(table.arena.data() + table.offsets[id], word.data(), word.size()) == 0) {
        return i;
      }
    }
    i = (i + 1) & mask;
  }
}

void count_existing(WordTable& table, uint32_t id) {
  const int64_t count = ++table.counts[id];
  const uint32_t k = table.position[id];
  if (k == 0) return;
  const uint32_t before = table.order[k - 1];
  if (count > table.counts[before]) {
    table.order[k - 1] = id;
    table.order[k] = before;
    table.position[id] = k - 1;
    table.position[before] = k;
  }
}

Registration add_word(WordTable& table, std::string_view word, uint64_t hash, size_t slot) {
  if (table_size(table) >= table.capacity) {
    table.overflowed = true;
    return Registration::table_full;
  }
  const auto id = static_cast<uint32_t>(table.offsets.size());
  table.offsets.push_back(static_cast<uint32_t>(table.arena.size()));
  table.arena.append(word);
  table.lengths.push_back(static_cast<uint8_t>(word.size()));
  table.counts.push_back(1);
  table.position.push_back(static_cast<uint32_t>(table.order.size()));
  table.order.push_back(id);
  table.slots[slot] = tag_of(hash) | (uint64_t{id} + 1);
  if (table.offsets.size() * 2 > table.slots.size()) grow_index(table);
  return Registration::added;
}

Registration register_word(WordTable& table, std::string_view word) {
  return register_word(table, word, [] { return true; });
}

}  // namespace words
