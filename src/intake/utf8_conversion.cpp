/*
 * Converts UTF-8 text to its plain replacement form, one character at a time.
 * convert_utf8_characters() hands ASCII runs to convert_characters() and decodes every other
 * character with decode_utf8(), then appends what unicode_replacement() gives or, if that is none,
 * the original bytes. The input must be well-formed, as nothing here validates it.
 */
#include "intake/utf8_conversion.hpp"

#include "intake/character_conversion.hpp"
#include "simd/window.hpp"

namespace intake {

namespace {

// Indexed by code - 0xA0. A character without a table entry keeps an empty view and is therefore
// deleted.
constexpr std::array<std::string_view, 96> make_latin1_replacements() {
  std::array<std::string_view, 96> r{};
  for (const Conversion& c : CONVERSION_TABLE) {
    if (c.byte >= 0xA0) r[c.byte - 0xA0] = c.replacement;
  }
  // Must follow the loop, so that it wins over the table's entry.
  r[0xE1 - 0xA0] = "a";
  return r;
}

constexpr std::array<std::string_view, 96> LATIN1_REPLACEMENTS = make_latin1_replacements();

}  // namespace

// An empty result deletes the character, while nullopt keeps it.
std::optional<std::string_view> unicode_replacement(uint32_t code, bool& counted) {
  counted = true;
  if (code >= 0xA0 && code <= 0xFF) return LATIN1_REPLACEMENTS[code - 0xA0];
  if (code >= 0x100 && code <= 0x17F) return LATIN_LETTERS[code - 0x100];
  if (code == 0x192) return "f";
  if (code == 0x20AC) return "euro";
  if (code == 0x2122) return "marke";
  counted = false;
  // ASCII codes would also match here, so callers must not pass them.
  if (code <= 0x9F || (code >= 0x2000 && code <= 0x206F) || code == 0xFEFF) return " ";
  return std::nullopt;
}

// The text must not be empty. E2 82 AC: 0x2, then 0x82, then 0x20AC.
size_t decode_utf8(std::string_view text, uint32_t& code) {
  const auto b = static_cast<unsigned char>(text[0]);
  size_t n = b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
  // Keeps the loop within a text that ends too early.
  if (n > text.size()) n = text.size();
  code = n == 1 ? b : n == 2 ? (b & 0x1Fu) : n == 3 ? (b & 0x0Fu) : (b & 0x07u);
  for (size_t i = 1; i < n; ++i) code = (code << 6) | (static_cast<unsigned char>(text[i]) & 0x3Fu);
  return n;
}

int64_t convert_utf8_characters(std::string_view prepared, std::string& out) {
  int64_t count = 0;
  size_t i = 0;
  while (i < prepared.size()) {
    // Runs of ASCII go through the byte conversion, which leaves them as before.
    size_t j = i;
    while (j + simd::GROUP_SIZE <= prepared.size() && simd::ascii_group(prepared.data() + j)) {
      j += simd::GROUP_SIZE;
    }
    while (j < prepared.size() && static_cast<unsigned char>(prepared[j]) < 0x80) ++j;
    if (j > i) {
      // Changes to ASCII are not added to the count: "a.b" becomes "a b" with count 0.
      convert_characters(prepared.substr(i, j - i), out);
      i = j;
      continue;
    }
    uint32_t code;
    const size_t n = decode_utf8(prepared.substr(i), code);
    bool counted;
    const std::optional<std::string_view> r = unicode_replacement(code, counted);
    if (!r) {
      out.append(prepared.substr(i, n));
    } else {
      out.append(*r);
      count += counted ? 1 : 0;
    }
    i += n;
  }
  return count;
}

// The code is not checked. U+0142 gives C5 82.
void append_utf8(uint32_t code, std::string& out) {
  if (code < 0x80) {
    out.push_back(static_cast<char>(code));
  } else if (code < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (code >> 6)));
    out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
  } else if (code < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (code >> 12)));
    out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (code >> 18)));
    out.push_back(static_cast<char>(0x80 | ((code >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
  }
}

}  // namespace intake
