#include "intake/utf8_detection.hpp"

#include <cstring>

#include "simd/window.hpp"

namespace intake {

bool feed_utf8(Utf8Check& c, std::string_view data) {
  if (c.broken) return false;
  const char* p = data.data();
  const char* end = p + data.size();
  while (p < end) {
    // Plain ASCII goes eight bytes at a time.
    if (c.pending == 0 && end - p >= 8 && simd::ascii_group(p)) {
      p += simd::GROUP_SIZE;
      continue;
    }
    const auto b = static_cast<unsigned char>(*p++);
    if (c.pending > 0) {
      if ((b & 0xC0) != 0x80) return !(c.broken = true);
      c.code = (c.code << 6) | (b & 0x3F);
      if (--c.pending == 0 &&
          (c.code < c.minimum || c.code > 0x10FFFF || (c.code >= 0xD800 && c.code <= 0xDFFF))) {
        return !(c.broken = true);
      }
      continue;
    }
    if (b < 0x80) continue;
    c.high_byte = true;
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
