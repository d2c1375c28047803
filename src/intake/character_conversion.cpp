#include "intake/character_conversion.hpp"

#include "text/console.hpp"
#include "text/text.hpp"

namespace intake {

namespace {

// A-Z are lower-cased here as well, so that a line that was not lower-cased before converts
// as if it had been.
enum : unsigned char { KEEP, LOWER, SEPARATE, REPLACE };

struct ByteRule {
  unsigned char kind = KEEP;
  unsigned char table_index = 0;
};

constexpr std::array<ByteRule, 256> make_byte_rules() {
  std::array<ByteRule, 256> rules{};
  for (int c = 'A'; c <= 'Z'; ++c) rules[c].kind = LOWER;
  for (char c : SEPARATOR_CHARS) rules[static_cast<unsigned char>(c)].kind = SEPARATE;
  for (size_t i = 0; i < CONVERSION_TABLE.size(); ++i) {
    rules[CONVERSION_TABLE[i].byte] = {REPLACE, static_cast<unsigned char>(i)};
  }
  return rules;
}

constexpr std::array<ByteRule, 256> BYTE_RULES = make_byte_rules();

constexpr std::array<unsigned char, 256> make_output_lengths() {
  std::array<unsigned char, 256> lengths{};
  for (size_t b = 0; b < 256; ++b) {
    lengths[b] = BYTE_RULES[b].kind == REPLACE
                     ? static_cast<unsigned char>(
                           CONVERSION_TABLE[BYTE_RULES[b].table_index].replacement.size())
                     : 1;
  }
  return lengths;
}

constexpr std::array<unsigned char, 256> OUTPUT_LENGTH = make_output_lengths();

constexpr size_t MAX_REPLACEMENT = 11;

}  // namespace

int64_t convert_characters(std::string_view prepared, std::string& out) {
  int64_t count = 0;
  const size_t start = out.size();
  // Short texts get room for the longest replacement of every byte; long ones are measured
  // first, so memory stays near the size of the result.
  size_t length = prepared.size() * MAX_REPLACEMENT;
  if (prepared.size() > (1u << 16)) {
    length = 0;
    for (char c : prepared) length += OUTPUT_LENGTH[static_cast<unsigned char>(c)];
  }
  out.resize(start + length);
  char* o = out.data() + start;
  for (char c : prepared) {
    const ByteRule rule = BYTE_RULES[static_cast<unsigned char>(c)];
    if (rule.kind == KEEP) {
      *o++ = c;
    } else if (rule.kind == LOWER) {
      *o++ = static_cast<char>(c + 0x20);
    } else if (rule.kind == SEPARATE) {
      *o++ = ' ';
    } else {
      std::string_view r = CONVERSION_TABLE[rule.table_index].replacement;
      for (char x : r) *o++ = x;
      ++count;
    }
  }
  out.resize(static_cast<size_t>(o - out.data()));
  return count;
}

void print_conversion_count(int64_t count) {
  text::console_print(text::trim_spaces(text::int_text(count)) + " Extrazeichen gewandelt.", true);
}

}  // namespace intake
