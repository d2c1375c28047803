// Whether data is UTF-8: it holds at least one byte of 0x80 or above and is well-formed UTF-8 as
// a whole (shortest forms, no surrogates, nothing above U+10FFFF).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace intake {

struct Utf8Check {
  int pending = 0;  // continuation bytes still expected
  uint32_t code = 0;
  uint32_t minimum = 0;
  bool high_byte = false;
  bool broken = false;
};

// Feeds the next piece of data; returns false once the data cannot be UTF-8.
bool feed_utf8(Utf8Check& check, std::string_view data);
// True when all of the data, now complete, is UTF-8 with at least one byte of 0x80 or above.
bool is_utf8(const Utf8Check& check);

bool is_utf8_text(std::string_view data);

}  // namespace intake
