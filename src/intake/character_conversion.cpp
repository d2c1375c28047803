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

}  // namespace

int64_t convert_characters(std::string_view prepared, std::string& out) {
  // Piece by piece, each given room for its longest possible result and the padding of the last
  // copy, then cut to what it took: no measuring pass, and little room beyond the result.
  constexpr size_t PIECE = 4096;
  constexpr size_t LONGEST = 11;
  int64_t count = 0;
  for (size_t at = 0; at < prepared.size(); at += PIECE) {
    const std::string_view piece = prepared.substr(at, PIECE);
    const size_t start = out.size();
    out.resize(start + piece.size() * LONGEST + 16);
    char* o = out.data() + start;
    for (char c : piece) {
      const ByteConversion& conversion = BYTE_CONVERSIONS[static_cast<unsigned char>(c)];
      std::memcpy(o, conversion.bytes, 16);
      o += conversion.length;
      count += conversion.counted;
    }
    out.resize(static_cast<size_t>(o - out.data()));
  }
  return count;
}

void print_conversion_count(int64_t count) {
  text::console_print(text::trim_spaces(text::int_text(count)) + " Extrazeichen gewandelt.", true);
}

}  // namespace intake
