/*
 * Turns UTF-16 bytes into UTF-8, in pieces of any size. decode() joins bytes into code units,
 * put_unit() pairs the surrogates and put_code() writes the UTF-8 bytes; groups of four ASCII
 * units bypass the last two. Half a unit or a high surrogate at the end of a piece is kept in the
 * decoder, so pieces must come in file order, with finish() last. For file reads, room() hands out
 * the buffer that the next decode_read() decodes.
 */
#include "intake/utf16_decoding.hpp"

#include <bit>
#include <cstring>

namespace intake {

namespace {

constexpr uint16_t HIGH_FIRST = 0xD800;
constexpr uint16_t LOW_FIRST = 0xDC00;
constexpr uint16_t LOW_LAST = 0xDFFF;

char* put_code(uint32_t code, char* out) {
  if (code < 0x80) {
    *out++ = static_cast<char>(code);
  } else if (code < 0x800) {
    *out++ = static_cast<char>(0xC0 | (code >> 6));
    *out++ = static_cast<char>(0x80 | (code & 0x3F));
  } else if (code < 0x10000) {
    *out++ = static_cast<char>(0xE0 | (code >> 12));
    *out++ = static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    *out++ = static_cast<char>(0x80 | (code & 0x3F));
  } else {
    *out++ = static_cast<char>(0xF0 | (code >> 18));
    *out++ = static_cast<char>(0x80 | ((code >> 12) & 0x3F));
    *out++ = static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    *out++ = static_cast<char>(0x80 | (code & 0x3F));
  }
  return out;
}

constexpr uint32_t REPLACEMENT = 0xFFFD;

// Four code units at a time, read as a little-endian word; each of them below 0x80 when none
// of these bits is set.
constexpr uint64_t ABOVE_ASCII = 0xFF80FF80FF80FF80ull;

// The first unit ends up in the low 16 bits whatever the byte order of the host. For big-endian
// data the bytes of each unit are swapped: 00 41 loads as 0x4100 and becomes 0x0041.
uint64_t load_units(const char* p, ByteOrder order) {
  uint64_t w;
  std::memcpy(&w, p, sizeof w);
  if constexpr (std::endian::native == std::endian::big) w = __builtin_bswap64(w);
  if (order == ByteOrder::big_endian) {
    w = ((w & 0x00FF00FF00FF00FFull) << 8) | ((w >> 8) & 0x00FF00FF00FF00FFull);
  }
  return w;
}

}  // namespace

// The mark is recognised here but not removed: left in the data, it would decode to U+FEFF.
std::optional<ByteOrder> utf16_byte_order(std::string_view head) {
  if (head.size() < UTF16_MARK_SIZE) return std::nullopt;
  if (head[0] == '\xFF' && head[1] == '\xFE') return ByteOrder::little_endian;
  if (head[0] == '\xFE' && head[1] == '\xFF') return ByteOrder::big_endian;
  return std::nullopt;
}

char* Utf16Decoder::put_unit(uint16_t unit, char* out) {
  // 0 can mean that none waits, since high surrogates start at 0xD800.
  if (high_ != 0) {
    const uint16_t high = high_;
    high_ = 0;
    if (unit >= LOW_FIRST && unit <= LOW_LAST) {
      // 0xD83D, 0xDE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
      return put_code(0x10000 + ((uint32_t{high} - HIGH_FIRST) << 10) + (unit - LOW_FIRST), out);
    }
    // The waiting surrogate stays alone. The current unit is still handled below, so one call may
    // write six bytes.
    out = put_code(REPLACEMENT, out);
  }
  if (unit >= HIGH_FIRST && unit < LOW_FIRST) {
    high_ = unit;
    return out;
  }
  if (unit >= LOW_FIRST && unit <= LOW_LAST) return put_code(REPLACEMENT, out);
  return put_code(unit, out);
}

char* Utf16Decoder::decode(std::string_view in, char* out) {
  const auto unit_of = [this](char first, char second) {
    const auto a = static_cast<unsigned char>(first);
    const auto b = static_cast<unsigned char>(second);
    return static_cast<uint16_t>(order_ == ByteOrder::little_endian ? a | (b << 8) : (a << 8) | b);
  };
  const char* p = in.data();
  const char* const end = p + in.size();
  // An empty piece leaves the odd byte waiting.
  if (has_odd_ && p < end) {
    out = put_unit(unit_of(odd_, *p++), out);
    has_odd_ = false;
  }
  while (end - p >= 2) {
    // Text is mostly ASCII: four such units at a time, when no surrogate waits.
    if (end - p >= 8 && high_ == 0) {
      const uint64_t w = load_units(p, order_);
      if ((w & ABOVE_ASCII) == 0) {
        out[0] = static_cast<char>(w);
        out[1] = static_cast<char>(w >> 16);
        out[2] = static_cast<char>(w >> 32);
        out[3] = static_cast<char>(w >> 48);
        out += 4;
        p += 8;
        continue;
      }
    }
    out = put_unit(unit_of(p[0], p[1]), out);
    p += 2;
  }
  if (p < end) {
    odd_ = *p;
    has_odd_ = true;
  }
  return out;
}

char* Utf16Decoder::finish(char* out) {
  has_odd_ = false;
  if (high_ != 0) {
    high_ = 0;
    out = put_code(REPLACEMENT, out);
  }
  return out;
}

std::span<char> Utf16Decoder::room(size_t most) {
  // An even n with most_output(n) <= most; two bytes give at most 6 (U+FFFD for a waiting high
  // surrogate, then a character of three bytes).
  const size_t n = most >= 12 ? (most - 3) / 3 * 2 : 2;
  // A larger request replaces the buffer, which drops its contents and makes earlier spans
  // invalid.
  if (room_size_ < n) {
    room_.reset(new char[n]);  // not filled: the reads fill it
    room_size_ = n;
  }
  // For most = 64, n is 40: 20 units of three bytes and a waiting surrogate give at most 63.
  return {room_.get(), n};
}

size_t Utf16Decoder::decode_read(size_t n, char* out) {
  char* const end = n == 0 ? finish(out) : decode(std::string_view(room_.get(), n), out);
  return static_cast<size_t>(end - out);
}

}  // namespace intake
