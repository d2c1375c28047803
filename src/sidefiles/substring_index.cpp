#include "sidefiles/substring_index.hpp"

#include <array>
#include <cstring>

#include "text/byte_sets.hpp"

namespace sidefiles {

namespace {

constexpr int BUCKET_BITS = 16;
constexpr uint32_t BUCKETS = 1u << BUCKET_BITS;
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

uint32_t bucket_of_piece(uint32_t piece) {
  return (piece * 2654435761u) >> (32 - BUCKET_BITS);
}

uint32_t bucket_of(const char* p) {
  return bucket_of_piece(trigram_of(p) << SYMBOL_BITS | symbol(p[3]));
}

// Calls at(place, piece) for every place in the runs where a three-byte piece begins (piece
// in 18 bits) or a four-byte one (in 24 bits, with four_bytes set).
template <typename At>
void for_each_piece(const std::string& runs, At at) {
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

void add_entry(SubstringIndex& index, std::string_view entry) {
  // Every byte outside ALLOWED_CHARS becomes a separator: what stands between two is a run. The
  // entry ends with one as well, which keeps it apart from the next.
  const size_t start = index.runs.size();
  index.runs.append(entry);
  char* runs = index.runs.data();
  for (size_t i = start; i < index.runs.size(); ++i) {
    runs[i] = RUN_BYTE[static_cast<unsigned char>(runs[i])];
  }
  index.runs.push_back(SEPARATOR);
}

void finish_index(SubstringIndex& index) {
  index.trigrams.assign((TRIGRAM_MASK + 1) / 64, 0);
  index.bucket_start.assign(BUCKETS + 1, 0);
  // One pass marks the trigrams and counts the places of each bucket, a second one files the
  // places by bucket.
  for_each_piece(index.runs, [&](size_t, uint32_t piece, bool four_bytes) {
    if (four_bytes) {
      ++index.bucket_start[bucket_of_piece(piece) + 1];
    } else {
      index.trigrams[piece / 64] |= uint64_t{1} << (piece % 64);
    }
  });
  for (uint32_t b = 0; b < BUCKETS; ++b) index.bucket_start[b + 1] += index.bucket_start[b];
  index.positions.resize(index.bucket_start[BUCKETS]);
  std::vector<uint32_t> next(index.bucket_start.begin(), index.bucket_start.end() - 1);
  for_each_piece(index.runs, [&](size_t place, uint32_t piece, bool four_bytes) {
    if (four_bytes) index.positions[next[bucket_of_piece(piece)]++] = static_cast<uint32_t>(place);
  });
}

bool occurs_in_entry(const SubstringIndex& index, std::string_view word) {
  if (index.runs.empty() || word.empty()) return false;
  for (char c : word) {
    if (!(text::byte_class(c) & text::IS_ALLOWED)) return false;
  }
  if (word.size() < 3) return index.runs.find(word) != std::string::npos;
  if (index.trigrams.empty()) return false;
  if (word.size() == 3) {
    const uint32_t t = trigram_of(word.data());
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
  // A bucket holds other pieces as well: the piece itself is compared first, in one step.
  uint32_t piece;
  std::memcpy(&piece, word.data() + best_offset, 4);
  for (uint32_t i = index.bucket_start[best]; i < index.bucket_start[best + 1]; ++i) {
    const size_t p = index.positions[i];
    uint32_t there;
    std::memcpy(&there, runs + p, 4);
    if (there != piece || p < best_offset) continue;
    const size_t s = p - best_offset;
    if (s + word.size() <= length && std::memcmp(runs + s, word.data(), word.size()) == 0) {
      return true;
    }
  }
  return false;
}

}  // namespace sidefiles
