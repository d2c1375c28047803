/*
 * Checks the decoder against fixed cases and against a second, simpler implementation of the same
 * rules. Tests build a list of code units, bytes_of() lays it out in either byte order, and
 * expected_utf8() gives the text that the decoder must produce from those bytes. The same data
 * goes through decode() whole, through decode() in random pieces, and through room() with
 * decode_read(), so that state carried between calls and the output bounds are tested too.
 */
#include "intake/utf16_decoding.hpp"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace intake {
namespace {

// A separate encoder, so that the expected text does not depend on the one under test.
std::string utf8_of(uint32_t code) {
  std::string s;
  if (code < 0x80) {
    s += static_cast<char>(code);
  } else if (code < 0x800) {
    s += static_cast<char>(0xC0 | (code >> 6));
    s += static_cast<char>(0x80 | (code & 0x3F));
  } else if (code < 0x10000) {
    s += static_cast<char>(0xE0 | (code >> 12));
    s += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    s += static_cast<char>(0x80 | (code & 0x3F));
  } else {
    s += static_cast<char>(0xF0 | (code >> 18));
    s += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
    s += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    s += static_cast<char>(0x80 | (code & 0x3F));
  }
  return s;
}

// Splits each unit by shifts, so the result is the same on any host: 0x20AC gives AC 20 in
// little-endian order and 20 AC in big-endian order.
std::string bytes_of(const std::vector<uint16_t>& units, ByteOrder order) {
  std::string s;
  for (const uint16_t u : units) {
    const char low = static_cast<char>(u & 0xFF);
    const char high = static_cast<char>(u >> 8);
    s += order == ByteOrder::little_endian ? low : high;
    s += order == ByteOrder::little_endian ? high : low;
  }
  return s;
}

// The rules, unit by unit: a high surrogate directly followed by a low one is one character;
// every other surrogate is U+FFFD.
std::string expected_utf8(const std::vector<uint16_t>& units) {
  std::string out;
  for (size_t i = 0; i < units.size(); ++i) {
    const uint32_t u = units[i];
    const bool high = u >= 0xD800 && u <= 0xDBFF;
    // The bound is checked first, so a high surrogate in the last place counts as unpaired.
    const bool next_low = i + 1 < units.size() && units[i + 1] >= 0xDC00 && units[i + 1] <= 0xDFFF;
    if (high && next_low) {
      out += utf8_of(0x10000 + ((u - 0xD800) << 10) + (units[i + 1] - 0xDC00u));
      // The low surrogate is used up with its high one; without this step it would also give a
      // U+FFFD.
      ++i;
    } else if (u >= 0xD800 && u <= 0xDFFF) {
      out += utf8_of(0xFFFD);
    } else {
      out += utf8_of(u);
    }
  }
  return out;
}

std::string decode_whole(std::string_view bytes, ByteOrder order) {
  Utf16Decoder d(order);
  // most_output() covers the decode() call; the 3 more bytes are for the U+FFFD that finish() may
  // add.
  std::string out(Utf16Decoder::most_output(bytes.size()) + 3, '\0');
  char* end = d.decode(bytes, out.data());
  end = d.finish(end);
  out.resize(static_cast<size_t>(end - out.data()));
  return out;
}

TEST(Utf16Decoding, ByteOrderMarks) {
  EXPECT_EQ(utf16_byte_order("\xFF\xFE"), ByteOrder::little_endian);
  // Bytes after the mark do not matter, so a longer head may be passed.
  EXPECT_EQ(utf16_byte_order("\xFE\xFFx"), ByteOrder::big_endian);
  EXPECT_EQ(utf16_byte_order("\xFF"), std::nullopt);
  // The UTF-8 mark is not a UTF-16 one.
  EXPECT_EQ(utf16_byte_order("\xEF\xBB\xBF"), std::nullopt);
  EXPECT_EQ(utf16_byte_order(""), std::nullopt);
}

TEST(Utf16Decoding, CharactersSurrogatesAndOddBytes) {
  struct Case {
    std::vector<uint16_t> units;
    std::string odd;  // a byte after the last unit
    std::string utf8;
  };
  // With two high surrogates in a row, the first gives U+FFFD and the second still pairs with the
  // low one. U+FEFF inside the data is kept as a character. The length 6 is given because the text
  // holds a zero byte, at which a plain literal would end. In the last case the odd byte goes
  // without a trace, while the surrogate before it gives U+FFFD.
  const Case cases[] = {
      {{'G', 0xFC, 0xDF, 0x20AC}, "", "G\xC3\xBC\xC3\x9F\xE2\x82\xAC"},
      {{0xD83D, 0xDE00, 'x'}, "", "\xF0\x9F\x98\x80x"},    // a pair
      {{0xD83D, 'x'}, "", "\xEF\xBF\xBDx"},                // a high one alone
      {{0xDE00, 0xD83D}, "", "\xEF\xBF\xBD\xEF\xBF\xBD"},  // low first, high at the end
      {{0xD83D, 0xD83D, 0xDE00}, "", "\xEF\xBF\xBD\xF0\x9F\x98\x80"},
      {{'a', 0, 0x1A, 0xFEFF}, "", std::string("a\0\x1A\xEF\xBB\xBF", 6)},
      {{'a', 'b'}, "c", "ab"},  // an odd last byte goes
      {{0xD83D}, "\x01", "\xEF\xBF\xBD"},
  };
  for (const ByteOrder order : {ByteOrder::little_endian, ByteOrder::big_endian}) {
    for (const Case& c : cases) {
      EXPECT_EQ(decode_whole(bytes_of(c.units, order) + c.odd, order), c.utf8)
          << c.utf8 << " big " << (order == ByteOrder::big_endian);
    }
  }
}

// Long random texts, mostly ASCII with every kind of unit among them, decoded in pieces of any
// size (odd ones and single bytes among them) give what the rules give for the whole.
TEST(Utf16Decoding, LongTextsInPiecesOfAnySize) {
  // The fixed seed makes a failing round repeatable.
  std::mt19937 r(16);
  for (int round = 0; round < 300; ++round) {
    const ByteOrder order = round % 2 == 0 ? ByteOrder::little_endian : ByteOrder::big_endian;
    std::vector<uint16_t> units(r() % 5000);
    // With rare == 1 every unit comes from the switch below; with 30 about one in thirty does,
    // which leaves long ASCII runs for the decoder's path of four units at a time.
    const unsigned rare = 1 + r() % 30;
    for (uint16_t& u : units) {
      if (r() % rare != 0) {
        u = static_cast<uint16_t>(r() % 0x80);
      } else {
        switch (r() % 4) {
          case 0:
            u = static_cast<uint16_t>(0xD800 + r() % 0x400);
            break;
          case 1:
            u = static_cast<uint16_t>(0xDC00 + r() % 0x400);
            break;
          case 2:
            u = static_cast<uint16_t>(0x80 + r() % 0x780);
            break;
          default:
            // Any 16-bit value, surrogates included.
            u = static_cast<uint16_t>(r());
            break;
        }
      }
    }
    const std::string bytes = bytes_of(units, order);
    const std::string want = expected_utf8(units);
    Utf16Decoder d(order);
    std::string out;
    for (size_t at = 0; at < bytes.size();) {
      // About a third of the pieces have 0 to 3 bytes, so units and pairs are often split. An
      // empty piece must change nothing in the decoder.
      const size_t n = std::min<size_t>(bytes.size() - at, r() % 3 == 0 ? r() % 4 : r() % 700);
      // Exactly the promised size, without spare room, so the assertion below tests most_output()
      // itself.
      std::string piece(Utf16Decoder::most_output(n), '\0');
      char* end = d.decode(std::string_view(bytes).substr(at, n), piece.data());
      ASSERT_LE(static_cast<size_t>(end - piece.data()), piece.size());
      out.append(piece.data(), static_cast<size_t>(end - piece.data()));
      at += n;
    }
    // Enough for one U+FFFD, the most that finish() writes.
    char tail[3];
    out.append(tail, static_cast<size_t>(d.finish(tail) - tail));
    ASSERT_EQ(out, want) << "round " << round;
  }
}

// Through room() and decode_read(), as a file is read: whatever `most` is, no result is longer.
TEST(Utf16Decoding, ReadingStaysWithinTheRoomAsked) {
  std::mt19937 r(17);
  // Below 12, room() gives its fixed 2 bytes; from 12 on the size is computed: 12 to 14 give 6
  // bytes, 64 gives 40 and 1000 gives 664.
  for (const size_t most : {8, 9, 11, 12, 13, 14, 64, 1000}) {
    // Every unit of three UTF-8 bytes, and high surrogates that end up alone.
    std::vector<uint16_t> units;
    // A read that starts with a surrogate waiting and holds only three-byte units reaches the
    // bound: with 2 bytes read, U+FFFD and the euro sign make 6.
    for (int i = 0; i < 3000; ++i) units.push_back(r() % 2 ? 0xD800 : 0x20AC);
    const std::string bytes = bytes_of(units, ByteOrder::little_endian);
    Utf16Decoder d(ByteOrder::little_endian);
    std::string out;
    size_t at = 0;
    for (;;) {
      const std::span<char> room = d.room(most);
      ASSERT_GE(room.size(), 2u);
      // Once the bytes have run out n is 0, which makes decode_read() finish the data.
      const size_t n = std::min(room.size(), bytes.size() - at);
      bytes.copy(room.data(), n, at);
      at += n;
      std::string piece(most, '\0');
      const size_t got = d.decode_read(n, piece.data());
      ASSERT_LE(got, most);
      out.append(piece.data(), got);
      // Leaves only after the output of that last call was appended, since it may hold the U+FFFD
      // of a final high surrogate.
      if (n == 0) break;
    }
    EXPECT_EQ(out, expected_utf8(units)) << most;
  }
}

}  // namespace
}  // namespace intake
