// Eight bytes in a 64-bit word: the lane of the window operations where the processor has no
// vector registers, and the twin the vector lane is tested against. A comparison gives a lane
// whose bytes are 0xFF where it holds and 0x00 elsewhere.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>

namespace simd {

static_assert(std::endian::native == std::endian::little, "lanes are read little-endian");

class PlainLane {
 public:
  static constexpr unsigned SIZE = 8;

  static PlainLane splat(char c) { return PlainLane(ONES * static_cast<unsigned char>(c)); }
  static PlainLane load(const char* p) {
    uint64_t v;
    std::memcpy(&v, p, SIZE);
    return PlainLane(v);
  }
  void store(char* p) const { std::memcpy(p, &v_, SIZE); }

  // 0xFF where the byte is c.
  PlainLane equals(char c) const {
    // Exact: no byte's carry reaches the next, so a zero byte is never misreported.
    const uint64_t x = v_ ^ splat(c).v_;
    return from_high_bits(~(((x & ~HIGH) + ~HIGH) | x) & HIGH);
  }
  // 0xFF where the byte, unsigned, is in [lo, hi]. REQUIRES: lo <= hi.
  PlainLane in_range(unsigned char lo, unsigned char hi) const {
    // (byte - lo) mod 256 <= hi - lo, tested as: adding 255 - (hi - lo) carries out of the byte.
    const uint64_t low = ONES * lo;
    const uint64_t above = ((v_ | HIGH) - (low & ~HIGH)) ^ ((v_ ^ ~low) & HIGH);
    const uint64_t add = ONES * static_cast<unsigned char>(255 - (hi - lo));
    const uint64_t sum7 = (above & ~HIGH) + (add & ~HIGH);
    const uint64_t carry = (above & add) | ((above | add) & sum7);
    return from_high_bits(~carry & HIGH);
  }

  // One bit per byte, its high bit (bit i for byte i).
  uint8_t bits() const { return static_cast<uint8_t>(((v_ & HIGH) * 0x0002040810204081ull) >> 56); }

  friend PlainLane operator|(PlainLane a, PlainLane b) { return PlainLane(a.v_ | b.v_); }
  friend PlainLane operator&(PlainLane a, PlainLane b) { return PlainLane(a.v_ & b.v_); }
  // a & ~b
  friend PlainLane and_not(PlainLane a, PlainLane b) { return PlainLane(a.v_ & ~b.v_); }
  // Bytewise, modulo 256.
  friend PlainLane operator+(PlainLane a, PlainLane b) {
    return PlainLane(((a.v_ & ~HIGH) + (b.v_ & ~HIGH)) ^ ((a.v_ ^ b.v_) & HIGH));
  }
  // The byte of `yes` where `mask` is 0xFF, of `no` where it is 0x00.
  friend PlainLane select(PlainLane mask, PlainLane yes, PlainLane no) {
    return PlainLane((mask.v_ & yes.v_) | (~mask.v_ & no.v_));
  }

 private:
  static constexpr uint64_t ONES = 0x0101010101010101ull;
  static constexpr uint64_t HIGH = 0x8080808080808080ull;

  explicit PlainLane(uint64_t v) : v_(v) {}
  // 0x80 bytes to 0xFF bytes.
  static PlainLane from_high_bits(uint64_t high) { return PlainLane((high >> 7) * 0xFF); }

  uint64_t v_;
};

}  // namespace simd
