#include "sidefiles/substring_index.hpp"

#include <cstring>

#include "words/byte_sets.hpp"

namespace sidefiles {

namespace {

constexpr int BUCKET_BITS = 16;
constexpr uint32_t BUCKETS = 1u << BUCKET_BITS;
constexpr uint32_t SYMBOLS = 37;

constexpr std::array<uint8_t, 256> make_symbols() {
  std::array<uint8_t, 256> symbols{};
  for (auto& s : symbols) s = 0xFF;
  for (size_t i = 0; i < words::ALLOWED_CHARS.size(); ++i) {
    symbols[static_cast<unsigned char>(words::ALLOWED_CHARS[i])] = static_cast<uint8_t>(i);
  }
  return symbols;
}

constexpr std::array<uint8_t, 256> SYMBOL = make_symbols();

uint32_t symbol(char c) {
  return SYMBOL[static_cast<unsigned char>(c)];
}

uint32_t trigram_id(const char* p) {
  return (symbol(p[0]) * SYMBOLS + symbol(p[1])) * SYMBOLS + symbol(p[2]);
}

// The bucket of a four-byte piece, given as its four symbols in base SYMBOLS.
uint32_t bucket_of_id(uint32_t id) {
  return (id * 2654435761u) >> (32 - BUCKET_BITS);
}

uint32_t bucket_of(const char* p) {
  return bucket_of_id(trigram_id(p) * SYMBOLS + symbol(p[3]));
}

}  // namespace

void add_entry(SubstringIndex& index, std::string_view entry) {
  size_t i = 0;
  while (i < entry.size()) {
    while (i < entry.size() && !(words::byte_class(entry[i]) & words::IS_ALLOWED)) ++i;
    const size_t b = i;
    while (i < entry.size() && (words::byte_class(entry[i]) & words::IS_ALLOWED)) ++i;
    if (i > b) {
      index.runs.append(entry.substr(b, i - b));
      index.runs.push_back('\n');
    }
  }
}

void finish_index(SubstringIndex& index) {
  const std::string& r = index.runs;
  index.trigrams.assign((SYMBOLS * SYMBOLS * SYMBOLS + 63) / 64, 0);
  index.bucket_start.assign(BUCKETS + 1, 0);
  // One pass finds the trigram and the bucket of the four-byte piece at every place; a second
  // one (a counting sort) files the places by bucket.
  constexpr uint32_t NONE = UINT32_MAX;
  std::vector<uint32_t> bucket(r.size(), NONE);
  uint32_t id = 0;  // the last four symbols, base SYMBOLS
  size_t inside = 0;
  for (size_t p = 0; p < r.size(); ++p) {
    if (r[p] == '\n') {
      inside = 0;
      id = 0;
      continue;
    }
    ++inside;
    id = (id % (SYMBOLS * SYMBOLS * SYMBOLS)) * SYMBOLS + symbol(r[p]);
    if (inside >= 3) {
      const uint32_t t = id % (SYMBOLS * SYMBOLS * SYMBOLS);
      index.trigrams[t / 64] |= uint64_t{1} << (t % 64);
    }
    if (inside >= 4) {
      const uint32_t b = bucket_of_id(id);
      bucket[p - 3] = b;
      ++index.bucket_start[b + 1];
    }
  }
  for (uint32_t b = 0; b < BUCKETS; ++b) index.bucket_start[b + 1] += index.bucket_start[b];
  index.positions.resize(index.bucket_start[BUCKETS]);
  std::vector<uint32_t> next(index.bucket_start.begin(), index.bucket_start.end() - 1);
  for (size_t p = 0; p < r.size(); ++p) {
    if (bucket[p] != NONE) index.positions[next[bucket[p]]++] = static_cast<uint32_t>(p);
  }
}

bool occurs_in_entry(const SubstringIndex& index, std::string_view word) {
  if (index.runs.empty() || word.empty()) return false;
  for (char c : word) {
    if (!(words::byte_class(c) & words::IS_ALLOWED)) return false;
  }
  if (word.size() < 3) return index.runs.find(word) != std::string::npos;
  if (index.trigrams.empty()) return false;
  if (word.size() == 3) {
    const uint32_t t = trigram_id(word.data());
    return (index.trigrams[t / 64] >> (t % 64)) & 1;
  }
  // Verify the word at each place of its rarest four-byte piece.
  uint32_t best = 0;
  uint32_t best_size = UINT32_MAX;
  size_t best_offset = 0;
  for (size_t k = 0; k + 4 <= word.size(); ++k) {
    const uint32_t b = bucket_of(word.data() + k);
    const uint32_t size = index.bucket_start[b + 1] - index.bucket_start[b];
    if (size < best_size) {
      best = b;
      best_size = size;
      best_offset = k;
      if (size == 0) return false;
    }
  }
  const char* runs = index.runs.data();
  const size_t length = index.runs.size();
  for (uint32_t i = index.bucket_start[best]; i < index.bucket_start[best + 1]; ++i) {
    const size_t p = index.positions[i];
    if (p < best_offset) continue;
    const size_t s = p - best_offset;
    if (s + word.size() <= length && std::memcmp(runs + s, word.data(), word.size()) == 0) {
      return true;
    }
  }
  return false;
}

}  // namespace sidefiles
