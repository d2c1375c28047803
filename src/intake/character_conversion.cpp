#include "intake/character_conversion.hpp"

#include <cstring>

#include "text/console.hpp"
#include "text/text.hpp"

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

constexpr std::array<ByteConversion, 256> make_byte_conversions() {
  std::array<ByteConversion, 256> conversions{};
  for (int b = 0; b < 256; ++b) {
    conversions[b].bytes[0] = static_cast<char>(b >= 'A' && b <= 'Z' ? b + 0x20 : b);
    conversions[b].length = 1;
  }
  for (char c : SEPARATOR_CHARS) conversions[static_cast<unsigned char>(c)].bytes[0] = ' ';
  for (const Conversion& c : CONVERSION_TABLE) {
    ByteConversion& to = conversions[c.byte];
    for (size_t i = 0; i < c.replacement.size(); ++i) to.bytes[i] = c.replacement[i];
    to.length = static_cast<unsigned char>(c.replacement.size());
    to.counted = 1;
  }
  return conversions;
}

constexpr std::array<ByteConversion, 256> BYTE_CONVERSIONS = make_byte_conversions();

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

}  // namespace

int64_t convert_characters(std::string_view prepared, std::string& out) {
  // Piece by piece into a buffer with room for the longest possible result and the padding of
  // the last copy, then appended: no measuring pass, and nothing filled in advance. Eight bytes
  // below 0x80 at a time go through a one-byte table.
  constexpr size_t PIECE = 4096;
  constexpr size_t LONGEST = 11;
  char buffer[PIECE * LONGEST + 16];
  int64_t count = 0;
  for (size_t at = 0; at < prepared.size(); at += PIECE) {
    const std::string_view piece = prepared.substr(at, PIECE);
    const char* p = piece.data();
    const char* const end = p + piece.size();
    char* o = buffer;
    while (p < end) {
      if (end - p >= 8) {
        uint64_t group;
        std::memcpy(&group, p, 8);
        if ((group & 0x8080808080808080ull) == 0) {
          for (int i = 0; i < 8; ++i) o[i] = ASCII_CONVERSIONS[static_cast<unsigned char>(p[i])];
          p += 8;
          o += 8;
          continue;
        }
      }
      const char* const stop = end - p >= 8 ? p + 8 : end;
      for (; p < stop; ++p) {
        const ByteConversion& conversion = BYTE_CONVERSIONS[static_cast<unsigned char>(*p)];
        std::memcpy(o, conversion.bytes, 16);
        o += conversion.length;
        count += conversion.counted;
      }
    }
    out.append(buffer, static_cast<size_t>(o - buffer));
  }
  return count;
}

void print_conversion_count(int64_t count) {
  text::console_print(text::trim_spaces(text::int_text(count)) + " Extrazeichen gewandelt.", true);
}

}  // namespace intake
