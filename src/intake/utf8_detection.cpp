/*
 * Checks UTF-8 incrementally, keeping all state in Utf8Check so that a character may be split
 * between pieces. feed_utf8() skips ASCII and checks each sequence as its last byte arrives; a
 * failure is permanent. is_utf8() is meaningful only after the last piece, since it rejects an
 * unfinished character.
 */
#include "intake/utf8_detection.hpp"

#include <bit>
#include <cstddef>
#include <cstring>

#include "simd/window.hpp"

namespace intake {

bool feed_utf8(Utf8Check& c, std::string_view data) {
  if (c.broken) return false;
  const char* p = data.data();
  const char* end = p + data.size();
  while (p < end) {
    // Plain ASCII goes a window at a time, up to the next byte from 0x80 on.
    if (c.pending == 0 && end - p >= static_cast<ptrdiff_t>(simd::WINDOW_SIZE)) {
      const uint64_t high = simd::high_bits(p);
      if (high == 0) {
        p += simd::WINDOW_SIZE;
        continue;
      }
      // Lands on the first byte with its high bit set, which is handled below.
      p += std::countr_zero(high);
    }
    const auto b = static_cast<unsigned char>(*p++);
    if (c.pending > 0) {
      if ((b & 0xC0) != 0x80) return !(c.broken = true);
      c.code = (c.code << 6) | (b & 0x3F);
      // The minimum rejects overlong forms: E0 80 AF gives 0x2F, below 0x800.
      if (--c.pending == 0 &&
          (c.code < c.minimum || c.code > 0x10FFFF || (c.code >= 0xD800 && c.code <= 0xDFFF))) {
        return !(c.broken = true);
      }
      continue;
    }
    if (b < 0x80) continue;
    c.high_byte = true;
    // C0 and C1 could only start overlong forms.
    if (b >= 0xC2 && b <= 0xDF) {
      c.pending = 1, c.code = b & 0x1F, c.minimum = 0x80;
    } else if (b >= 0xE0 && b <= 0xEF) {
      c.pending = 2, c.code = b & 0x0F, c.minimum = 0x800;
    } else if (b >= 0xF0 && b <= 0xF4) {
      c.pending = 3, c.code = b & 0x07, c.minimum = 0x10000;
    } else {
      return !(c.broken = true);
    }
  }
  return true;
}

bool is_utf8(const Utf8Check& c) {
  return !c.broken && c.pending == 0 && c.high_byte;
}

bool is_utf8_text(std::string_view data) {
  Utf8Check check;
  feed_utf8(check, data);
  return is_utf8(check);
}

}  // namespace intake
