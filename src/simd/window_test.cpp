/*
 * Checks the window operations against a byte-by-byte model, on the default lane and on PlainLane,
 * so both lanes are held to the same plain answer. bits_where turns a predicate on one byte into
 * the expected 64-bit mask, while mixed and mixed_one_by_one compute one chained expression with
 * lanes and with scalars. expect_operations compares all of these for one window; the exhaustive
 * and random tests feed it windows.
 */
#include "simd/window.hpp"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace simd {
namespace {

// What each operation means, byte by byte.
uint64_t bits_where(const std::string& window, bool (*holds)(unsigned char, unsigned, unsigned),
                    unsigned a, unsigned b) {
  uint64_t bits = 0;
  for (size_t i = 0; i < WINDOW_SIZE; ++i) {
    // Widened before the shift, since i reaches 63 and a shifted bool would be computed as an int.
    bits |= uint64_t{holds(static_cast<unsigned char>(window[i]), a, b)} << i;
  }
  return bits;
}

// The predicates share one signature to fit the pointer bits_where takes. `a` must be 0 to 255: a
// negative char converted straight to unsigned would match no byte, so callers cast to unsigned
// char first.
bool is(unsigned char c, unsigned a, unsigned) {
  return c == a;
}
bool within(unsigned char c, unsigned lo, unsigned hi) {
  return c >= lo && c <= hi;
}
bool high(unsigned char c, unsigned, unsigned) {
  return c >= 0x80;
}

struct Range {
  // Both ends are inclusive, and lo <= hi as in_range requires.
  unsigned char lo, hi;
};

// The ranges the program tests, the ends of the byte values, and ranges across 0x80.
constexpr Range RANGES[] = {{'a', 'z'},   {'0', '9'},   {'A', 'Z'},   {'!', 0x7F}, {' ', ' '},
                            {0, 0},       {0, 255},     {0, 254},     {1, 255},    {0x80, 0xFF},
                            {0x7F, 0x80}, {0x70, 0x90}, {0xFF, 0xFF}, {0, 0x7F}};

// A lane computation of the kind the conversion makes from the lane operations.
template <class L>
L mixed(L x) {
  const L upper = x.in_range('A', 'Z');
  const L kept = upper | x.in_range('a', 'z') | x.equals('-') | x.equals(static_cast<char>(0xE4));
  // Space and 0xFF lie outside the range and pass through unchanged; tab lies below '!' and is
  // added separately.
  const L marked = and_not(x.in_range('!', 0xFE), kept) | x.equals('\t');
  // A mask ANDed with a splat gives the addend where the mask is 0xFF and zero elsewhere. Sums
  // wrap within their byte: 'A' gives 0x41 + 0x20 + 0xC1 = 0x122, stored as 0x22, and a carry into
  // the next byte would show.
  const L shifted = x + (upper & L::splat(' ')) + (kept & L::splat(static_cast<char>(0xC1)));
  return select(marked, L::splat('_'), shifted);
}

template <class L>
std::string mixed_window(const std::string& window) {
  std::string out(WINDOW_SIZE, '\0');
  for (unsigned j = 0; j < WINDOW_SIZE / L::SIZE; ++j) {
    mixed(L::load(window.data() + L::SIZE * j)).store(out.data() + L::SIZE * j);
  }
  return out;
}

std::string mixed_one_by_one(const std::string& window) {
  std::string out(WINDOW_SIZE, '\0');
  for (size_t i = 0; i < WINDOW_SIZE; ++i) {
    const auto c = static_cast<unsigned char>(window[i]);
    const bool upper = c >= 'A' && c <= 'Z';
    const bool kept = upper || (c >= 'a' && c <= 'z') || c == '-' || c == 0xE4;
    const bool marked = (c >= '!' && c <= 0xFE && !kept) || c == '\t';
    // The sum is an int; the cast keeps its low byte, matching the lanes' addition modulo 256.
    out[i] = marked ? '_' : static_cast<char>(c + (upper ? 0x20 : 0) + (kept ? 0xC1 : 0));
  }
  return out;
}

// Every operation, on the default lane and on the plain one, against its byte-by-byte meaning.
// `values` are the byte values whose places are asked for.
void expect_operations(const std::string& window, const std::vector<char>& values) {
  // Stops before the loads below could read past a shorter string.
  ASSERT_EQ(window.size(), WINDOW_SIZE);
  const char* w = window.data();
  for (const char c : values) {
    const uint64_t want = bits_where(window, is, static_cast<unsigned char>(c), 0);
    EXPECT_EQ(equal_bits(w, c), want) << int(c);
    EXPECT_EQ(equal_bits<PlainLane>(w, c), want) << int(c);
  }
  for (const Range r : RANGES) {
    const uint64_t want = bits_where(window, within, r.lo, r.hi);
    // Generic, so one lambda serves both lane types.
    const auto in_range = [r](auto x) { return x.in_range(r.lo, r.hi); };
    EXPECT_EQ(window_bits<Lane>(w, in_range), want) << int(r.lo) << '-' << int(r.hi);
    EXPECT_EQ(window_bits<PlainLane>(w, in_range), want) << int(r.lo) << '-' << int(r.hi);
  }
  const uint64_t want_high = bits_where(window, high, 0, 0);
  EXPECT_EQ(high_bits(w), want_high);
  EXPECT_EQ(high_bits<PlainLane>(w), want_high);
  const WordMasks want{bits_where(window, is, ' ', 0), bits_where(window, within, 'a', 'z'),
                       bits_where(window, within, '0', '9')};
  for (const WordMasks got : {word_masks(w), word_masks<PlainLane>(w)}) {
    EXPECT_EQ(got.space, want.space);
    EXPECT_EQ(got.letter, want.letter);
    EXPECT_EQ(got.digit, want.digit);
  }
  const std::string want_mixed = mixed_one_by_one(window);
  EXPECT_EQ(mixed_window<Lane>(window), want_mixed);
  EXPECT_EQ(mixed_window<PlainLane>(window), want_mixed);
}

TEST(Window, EveryByteValueAtEveryPlace) {
  for (int b = 0; b < 256; ++b) {
    const char c = static_cast<char>(b);
    for (size_t at = 0; at < WINDOW_SIZE; ++at) {
      for (const char background : {'a', ' ', '\0', '\xFF'}) {
        std::string window(WINDOW_SIZE, background);
        window[at] = c;
        // b ^ 1 differs from b in the lowest bit only, a near miss that equals must not report
        // beside true matches.
        expect_operations(window, {c, background, static_cast<char>(b ^ 1)});
      }
    }
  }
}

TEST(Window, RandomWindows) {
  std::mt19937 r(3);
  for (int round = 0; round < 5000; ++round) {
    std::string window(WINDOW_SIZE, ' ');
    for (char& c : window) c = static_cast<char>(r() % 256);
    expect_operations(window, {window[r() % WINDOW_SIZE], static_cast<char>(r() % 256)});
  }
  // Few byte values, so that each stands at many places.
  for (int round = 0; round < 2000; ++round) {
    std::string window(WINDOW_SIZE, ' ');
    // The zero byte is an ordinary element of the literal, picked at index 2.
    for (char& c : window) c = "\n\r\0\x80\xFF"[r() % 5];
    const char c = window[r() % WINDOW_SIZE];
    expect_operations(window, {c});
    // c was taken from this window, so an empty mask is wrong whatever the model says.
    EXPECT_NE(equal_bits(window.data(), c), 0u);
  }
}

TEST(Window, FirstAndLastPlace) {
  // 1 + 62 + 1 bytes fill the window exactly, putting the matches at bits 0 and 63.
  const std::string lf_at_ends = "\n" + std::string(62, 'a') + "\n";
  EXPECT_EQ(equal_bits(lf_at_ends.data(), '\n'), (uint64_t{1} << 63) | 1);
  EXPECT_EQ(equal_bits<PlainLane>(lf_at_ends.data(), '\n'), (uint64_t{1} << 63) | 1);
}

}  // namespace
}  // namespace simd
