/*
 * Counts distinct names through a hash table whose slots point into entries_. found() fetches or
 * makes the entry, and entry_of decides at its making whether the name is allowed. Refused names
 * keep an entry as well, so the same question is not asked again; size_ and the capacity concern
 * only names that are counted.
 */
#include "idn/name_table.hpp"

#include <algorithm>
#include <cstring>

#include "idn/a_label.hpp"
#include "words/word_hash.hpp"

namespace idn {

namespace {

// The key is drawn at the first call and stays the same for the run, since hashes taken on other
// threads must match those in the slots.
const words::HashKey& run_key() {
  static const words::HashKey key = words::random_hash_key();
  return key;
}

}  // namespace

// A name of 20 bytes goes in as a head of 16, then a chunk of 4 filled up with zeros, then its
// length, which tells apart names that the filling would make equal.
uint64_t name_hash(std::string_view name) {
  const words::HashKey& key = run_key();
  uint64_t chunk[2] = {0, 0};
  std::memcpy(chunk, name.data(), std::min<size_t>(16, name.size()));
  uint64_t h = words::hash_head(key, chunk[0], chunk[1]);
  for (size_t at = 16; at < name.size(); at += 8) {
    uint64_t c = 0;
    std::memcpy(&c, name.data() + at, std::min<size_t>(8, name.size() - at));
    h = words::hash_next(key, h, c);
  }
  return words::hash_next(key, h, name.size());
}

NameTable::NameTable(const sidefiles::ForbiddenList& forbidden, int64_t capacity)
    : forbidden_(forbidden), capacity_(capacity), slots_(1024) {}

// Doubling keeps the number of slots a power of two, which the mask needs. The entries are
// distinct and their hashes stored, so no name has to be compared or hashed again.
void NameTable::grow() {
  std::vector<Slot> old(2 * slots_.size());
  old.swap(slots_);
  const size_t mask = slots_.size() - 1;
  for (const Slot& s : old) {
    if (s.entry_plus_one == 0) continue;
    size_t i = s.hash & mask;
    while (slots_[i].entry_plus_one != 0) i = (i + 1) & mask;
    slots_[i] = s;
  }
}

// The reference returned holds only until the next new entry, which may move entries_.
NameTable::Entry& NameTable::entry_of(std::string_view name, uint64_t hash,
                                      std::string_view converted) {
  const size_t mask = slots_.size() - 1;
  size_t i = hash & mask;
  // At least half of the slots are empty, so the walk ends.
  for (; slots_[i].entry_plus_one != 0; i = (i + 1) & mask) {
    if (slots_[i].hash != hash) continue;
    Entry& e = entries_[slots_[i].entry_plus_one - 1];
    if (e.name == name) return e;
  }
  Entry e;
  e.name.assign(name);
  e.converted.assign(converted);
  if (!sidefiles::is_forbidden(forbidden_, converted)) {
    if (std::optional<std::string> label = a_label(name)) {
      e.label = std::move(*label);
      e.allowed = true;
    }
  }
  entries_.push_back(std::move(e));
  slots_[i] = {hash, static_cast<uint32_t>(entries_.size())};
  // With 1024 slots, the 513th entry brings 2048. The new slot must be filled before this, as
  // grow() moves it with the others and i no longer fits afterwards.
  if (2 * entries_.size() > slots_.size()) grow();
  return entries_.back();
}

void NameTable::found(std::string_view name, uint64_t hash, std::string_view converted,
                      int64_t occurrences) {
  Entry& e = entry_of(name, hash, converted);
  bool allowed = e.allowed;
  if (allowed && converted != e.converted)
    allowed = !sidefiles::is_forbidden(forbidden_, converted);
  if (!allowed) return;
  if (!e.in_table) {
    // Only a name not yet counted meets this bound; those in the table go on counting when it is
    // full.
    if (size_ >= capacity_) {
      overflowed_ = true;
      return;
    }
    e.in_table = true;
    ++size_;
  }
  e.count += occurrences;
}

std::vector<CountedName> NameTable::by_count() const {
  std::vector<CountedName> counted;
  counted.reserve(static_cast<size_t>(size_));
  for (const Entry& e : entries_) {
    if (e.in_table) counted.push_back({e.name, e.label, e.count});
  }
  std::sort(counted.begin(), counted.end(), [](const CountedName& a, const CountedName& b) {
    // No two entries share a name, so ties in the count are settled and the order is the same in
    // each run.
    return a.count != b.count ? a.count > b.count : a.name < b.name;
  });
  return counted;
}

}  // namespace idn
