#include "intake/character_conversion.hpp"

#include <bit>
#include <cstring>

#include "simd/lane.hpp"
#include "simd/padding.hpp"
#include "simd/window.hpp"

namespace intake {

namespace {

// What one byte becomes: its replacement padded to 16 bytes (so that it is copied with one
// fixed-size copy), the replacement's length, and whether it counts as converted. A-Z become a-z
// here as well, so that a line that was not lower-cased before converts as if it had been.
struct ByteConversion {
  char bytes[16];
  unsigned char length;
  unsigned char counted;
};

// A byte that a table converts, and counts.
constexpr void put_conversion(ByteConversion& to, const Conversion& c) {
  to = ByteConversion{};
  for (size_t i = 0; i < c.replacement.size(); ++i) to.bytes[i] = c.replacement[i];
  to.length = static_cast<unsigned char>(c.replacement.size());
  to.counted = 1;
}

constexpr std::array<ByteConversion, 256> make_byte_conversions() {
  std::array<ByteConversion, 256> conversions{};
  for (int b = 0; b < 256; ++b) {
    conversions[b].bytes[0] = static_cast<char>(b >= 'A' && b <= 'Z' ? b + 0x20 : b);
    conversions[b].length = 1;
  }
  for (char c : SEPARATOR_CHARS) conversions[static_cast<unsigned char>(c)].bytes[0] = ' ';
  for (const Conversion& c : CONVERSION_TABLE) put_conversion(conversions[c.byte], c);
  return conversions;
}

constexpr std::array<ByteConversion, 256> BYTE_CONVERSIONS = make_byte_conversions();

// No replacement brings a character into the text that would spoil its word.
constexpr bool is_plain_replacement(std::string_view r) {
  if (r == " ") return true;
  for (char c : r) {
    if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-')) return false;
  }
  return true;
}

static_assert([] {
  for (const Conversion& c : CONVERSION_TABLE) {
    if (!is_plain_replacement(c.replacement)) return false;
  }
  for (const Conversion& c : WINDOWS_CONVERSIONS) {
    if (!is_plain_replacement(c.replacement)) return false;
  }
  return true;
}());

// Windows text: its letters and signs of 0x80..0x9F and 0xE1 by their own table, its typographic
// marks to spaces as the separators are; every other byte as in BYTE_CONVERSIONS.
constexpr std::array<ByteConversion, 256> make_windows_conversions() {
  std::array<ByteConversion, 256> conversions = make_byte_conversions();
  for (char c : WINDOWS_SEPARATORS) {
    conversions[static_cast<unsigned char>(c)] = ByteConversion{{' '}, 1, 0};
  }
  for (const Conversion& c : WINDOWS_CONVERSIONS) put_conversion(conversions[c.byte], c);
  return conversions;
}

constexpr std::array<ByteConversion, 256> WINDOWS_BYTE_CONVERSIONS = make_windows_conversions();

// The table a conversion goes by, and the number of bytes it replaced through it.
struct Tally {
  const ByteConversion* table;
  int64_t count = 0;
};

// What a byte below 0x80 becomes: always one byte, and never counted.
constexpr std::array<char, 128> make_ascii_conversions() {
  std::array<char, 128> ascii{};
  for (size_t b = 0; b < ascii.size(); ++b) ascii[b] = BYTE_CONVERSIONS[b].bytes[0];
  return ascii;
}

constexpr std::array<char, 128> ASCII_CONVERSIONS = make_ascii_conversions();

static_assert([] {
  for (size_t b = 0; b < 128; ++b) {
    if (BYTE_CONVERSIONS[b].length != 1 || BYTE_CONVERSIONS[b].counted) return false;
  }
  return true;
}());

constexpr size_t CHUNK = 4096;
constexpr size_t LONGEST = 11;
// Room for the conversion of one chunk and the padding of the last copy, which writes a whole
// window (or 16 bytes for a single byte) from where the result ends.
constexpr size_t CHUNK_ROOM = CHUNK * LONGEST + simd::PADDING;

// Converts p..end one byte at a time into o; returns the end of the result.
char* convert_bytes(const char* p, const char* end, char* o, Tally& t) {
  for (; p < end; ++p) {
    const ByteConversion& conversion = t.table[static_cast<unsigned char>(*p)];
    std::memcpy(o, conversion.bytes, 16);
    o += conversion.length;
    t.count += conversion.counted;
  }
  return o;
}

// Eight bytes below 0x80 at a time through a one-byte table, the others one by one.
char* convert_chunk_by_groups_of_eight(const char* p, const char* end, char* o, Tally& t) {
  while (end - p >= 8) {
    if (simd::ascii_group(p)) {
      for (int i = 0; i < 8; ++i) o[i] = ASCII_CONVERSIONS[static_cast<unsigned char>(p[i])];
    } else {
      o = convert_bytes(p, p + 8, o, t) - 8;
    }
    p += 8;
    o += 8;
  }
  return convert_bytes(p, end, o, t);
}

// A lane converted as if all its bytes were below 0x80: A-Z to a-z, the separators to spaces.
// Below 0x80 the bytes that stay are the digits, the letters, '-', '^', 0x7F and those below
// '!' but the tab; bytes from 0x80 on stay as well.
template <class Lane>
[[gnu::always_inline]] inline Lane convert_ascii_lane(Lane x) {
  const Lane upper = x.in_range('A', 'Z');
  const Lane kept = upper | x.in_range('a', 'z') | x.in_range('0', '9') | x.equals('-') |
                    x.equals('^') | x.equals(0x7F);
  const Lane separator = and_not(x.in_range('!', 0x7F), kept) | x.equals('\t');
  const Lane space = Lane::splat(' ');
  return select(separator, space, x + (upper & space));
}

// A window at a time: the window is converted as if it were plain ASCII, and where it holds
// bytes from 0x80 on, the runs between them are copied from that and each such byte gets its
// replacement. In running text most windows hold such a byte; taking them a window at a time
// keeps the decisions few. The rest of the chunk goes by groups of eight.
template <class Lane>
char* convert_chunk_by_windows(const char* p, const char* end, char* o, Tally& t) {
  constexpr size_t W = simd::WINDOW_SIZE;
  if (static_cast<size_t>(end - p) < W) return convert_chunk_by_groups_of_eight(p, end, o, t);
  // The upper half stays zero, so that a copy of a window from any run start stays inside.
  alignas(16) char window[2 * W] = {};
  while (static_cast<size_t>(end - p) >= W) {
    uint64_t high = 0;
    for (unsigned j = 0; j < W / Lane::SIZE; ++j) {
      const Lane x = Lane::load(p + Lane::SIZE * j);
      convert_ascii_lane(x).store(window + Lane::SIZE * j);
      high |= uint64_t{x.bits()} << (Lane::SIZE * j);
    }
    size_t from = 0;
    while (high != 0) {
      const auto at = static_cast<size_t>(std::countr_zero(high));
      high &= high - 1;
      std::memcpy(o, window + from, W);
      o += at - from;
      o = convert_bytes(p + at, p + at + 1, o, t);
      from = at + 1;
    }
    std::memcpy(o, window + from, W);
    o += W - from;
    p += W;
  }
  return convert_chunk_by_groups_of_eight(p, end, o, t);
}

template <char* (*ConvertChunk)(const char*, const char*, char*, Tally&)>
int64_t convert_by_chunks(std::string_view prepared, std::string& out, CodePage page) {
  // Chunk by chunk into a buffer with room for the longest possible result, then appended: no
  // measuring pass, and nothing filled in advance.
  char buffer[CHUNK_ROOM];
  Tally t{page == CodePage::windows ? WINDOWS_BYTE_CONVERSIONS.data() : BYTE_CONVERSIONS.data()};
  for (size_t at = 0; at < prepared.size(); at += CHUNK) {
    const std::string_view chunk = prepared.substr(at, CHUNK);
    const char* const end = ConvertChunk(chunk.data(), chunk.data() + chunk.size(), buffer, t);
    out.append(buffer, static_cast<size_t>(end - buffer));
  }
  return t.count;
}

}  // namespace

int64_t convert_characters(std::string_view prepared, std::string& out, CodePage page) {
  return convert_by_chunks<convert_chunk_by_windows<simd::Lane>>(prepared, out, page);
}

int64_t convert_characters_without_vectors(std::string_view prepared, std::string& out,
                                           CodePage page) {
  return convert_by_chunks<convert_chunk_by_groups_of_eight>(prepared, out, page);
}

}  // namespace intake
