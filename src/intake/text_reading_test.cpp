#include "intake/text_reading.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "intake/utf16_decoding.hpp"
#include "temp_dir.hpp"

namespace intake {
namespace {

// The letters counted one byte at a time.
CodePageLetters count_by_bytes(std::string_view data) {
  const std::string windows = "\xC4\xD6\xDC\xDF\xE4\xF6\xFC\x93";
  const std::string dos = "\x81\x84\x8E\x94\x99\x9A\xE1";
  CodePageLetters letters;
  for (const char c : data) {
    letters.windows += windows.find(c) != std::string::npos;
    letters.dos += dos.find(c) != std::string::npos;
  }
  return letters;
}

// Long texts with bytes of every value here and there, counted in pieces of random size.
TEST(TextReading, LetterCountsAgreeWithCountingByteByByte) {
  std::mt19937 r(31);
  for (int round = 0; round < 300; ++round) {
    std::string data;
    const size_t length = r() % 5000;
    const unsigned rare = 1 + r() % 30;
    for (size_t i = 0; i < length; ++i) {
      data += static_cast<char>(r() % rare == 0 ? r() % 256 : ' ' + r() % 95);
    }
    CodePageLetters letters;
    for (size_t at = 0; at < data.size();) {
      const size_t n = std::min<size_t>(data.size() - at, 1 + r() % 300);
      count_code_page_letters(std::string_view(data).substr(at, n), letters);
      at += n;
    }
    const CodePageLetters expected = count_by_bytes(data);
    ASSERT_EQ(letters.windows, expected.windows) << "round " << round;
    ASSERT_EQ(letters.dos, expected.dos) << "round " << round;
  }
}

namespace fs = std::filesystem;

// A file named "text" in a fresh temporary directory, which goes when the test ends.
struct TempFile {
  test_support::TempDir dir{"text-reading"};
  std::string path = (dir.path / "text").string();
};

// The look at a file in parts, by several threads, decides as the look by one thread does,
// whatever stands where one part ends and the next begins: characters cut in two, bytes that
// break UTF-8, the end of the data, the letters of the code pages.
TEST(TextReading, PartsDecideAsTheWholeDoes) {
  const TempFile file;
  const std::string& path = file.path;
  // Large enough for three parts; with two threads the parts meet in the middle, with three at
  // a third and two thirds.
  const size_t size = (12 << 20) + 3;
  const std::vector<std::string> middles = {"\xC3\xA4",
                                            "\xE2\x82\xAC",
                                            "\xF0\x9F\x98\x80",
                                            "\xC3",
                                            "\xE2\x82",
                                            "\x80\x80\x80\x80",
                                            "\xA4",
                                            "\xC3\xA4\xA4",
                                            "\x1A\xFF",
                                            "\xE4\x1A\xC3\xA4",
                                            "\xE4\xE4\x81",
                                            "\x81\x81\xE4",
                                            "\xED\xA0\x80",
                                            "\xC0\xAF",
                                            "\xF4\x90\x80\x80",
                                            "x"};
  std::vector<int> decided(3, 0);
  for (const std::string& middle : middles) {
    for (size_t shift = 0; shift <= 4; ++shift) {
      std::string text(size, 'a');
      for (size_t i = 80; i < size; i += 81) text[i] = '\n';
      for (const size_t boundary : {size / 2, size / 3, size / 3 * 2}) {
        text.replace(boundary - shift, middle.size(), middle);
      }
      // A character of each kind far from the boundaries, so that each reading occurs.
      if (middle == "x") {
        text[100] = '\xC3';
        text[101] = '\xA4';
      }
      std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
      const TextReading one = decide_reading(path, 1);
      ++decided[static_cast<size_t>(one)];
      for (const int threads : {2, 3, 8}) {
        EXPECT_EQ(decide_reading(path, threads), one)
            << "middle " << testing::PrintToString(middle) << " shift " << shift << " threads "
            << threads;
      }
    }
  }
  // Every reading was decided somewhere.
  EXPECT_GT(decided[static_cast<size_t>(TextReading::utf8)], 0);
  EXPECT_GT(decided[static_cast<size_t>(TextReading::windows)], 0);
  EXPECT_GT(decided[static_cast<size_t>(TextReading::bytes)], 0);
}

// A file whose size the parts do not divide: its last bytes are looked at too.
TEST(TextReading, PartsReachTheLastByte) {
  const TempFile file;
  const std::string& path = file.path;
  std::string text((8 << 20) + 1, 'a');
  text.replace(0, 2, "\xC3\xA4");
  text.back() = '\xFF';
  std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
  EXPECT_EQ(decide_reading(path, 1), TextReading::bytes);
  EXPECT_EQ(decide_reading(path, 2), TextReading::bytes);
}

// A UTF-16 file, with its mark, decides as the UTF-8 file of the same text does, whichever
// unit stands where the parts meet.
TEST(TextReading, Utf16FilesDecideAsTheirUtf8Text) {
  const TempFile utf16_file;
  const TempFile utf8_file;
  struct Case {
    std::string name;
    std::vector<uint16_t> units;  // put at the boundaries of the parts
    std::string utf8;             // the same as UTF-8
  };
  const Case cases[] = {
      {"umlaut", {0xE4}, "\xC3\xA4"},
      {"end mark, then umlaut", {0x1A, 0xE4}, "\x1A\xC3\xA4"},
      {"umlaut, then end mark", {0xE4, 0x1A}, "\xC3\xA4\x1A"},
      {"lone surrogate",
       {0xD800, 'a'},
       "\xEF\xBF\xBD"
       "a"},
      {"pair", {0xD83D, 0xDE00}, "\xF0\x9F\x98\x80"},
      {"0x1A in a unit", {0x011A}, "\xC4\x9A"},
      {"0x1A as upper byte", {0x1A00}, "\xE1\xA8\x80"},
      {"ASCII", {'x'}, "x"},
      {"Windows letter as unit", {0x93, 0xC4}, "\xC2\x93\xC3\x84"},
  };
  const size_t units = (6 << 20) + 1;  // 12 MiB: three parts
  for (const Case& c : cases) {
    for (const ByteOrder order : {ByteOrder::little_endian, ByteOrder::big_endian}) {
      std::vector<uint16_t> text(units, 'a');
      std::string utf8(units, 'a');
      // At the middle: with two threads the parts meet there.
      const size_t at = units / 2;
      for (size_t i = 0; i < c.units.size(); ++i) text[at + i] = c.units[i];
      utf8.replace(at, c.units.size(), c.utf8);
      std::string bytes = order == ByteOrder::little_endian ? "\xFF\xFE" : "\xFE\xFF";
      for (const uint16_t u : text) {
        const char low = static_cast<char>(u & 0xFF);
        const char high = static_cast<char>(u >> 8);
        bytes += order == ByteOrder::little_endian ? low : high;
        bytes += order == ByteOrder::little_endian ? high : low;
      }
      bytes += '\xC3';  // an odd last byte goes
      std::ofstream(utf16_file.path, std::ios::binary | std::ios::trunc) << bytes;
      std::ofstream(utf8_file.path, std::ios::binary | std::ios::trunc) << utf8;
      const TextReading want = decide_reading(utf8_file.path, 1);
      for (const int threads : {1, 2, 3, 8}) {
        EXPECT_EQ(decide_reading(utf16_file.path, threads), want)
            << c.name << " big " << (order == ByteOrder::big_endian) << " threads " << threads;
      }
    }
  }
}

// A stream looked at as it comes, in pieces of any size, decides as the look at a file of the
// same bytes: a UTF-16 mark or a unit cut between pieces, data shorter than a mark, a 0x1A
// before or after the letters that would decide otherwise.
TEST(TextReading, StreamsDecideAsTheSameFile) {
  const TempFile file;
  const std::vector<std::string> fixed = {"",
                                          "a",
                                          "\xFF",
                                          "\xFF\xFE",
                                          "\xFE\xFF",
                                          "\xFF\xFE\xE4",
                                          "\xFF\xFE\xE4\x00",
                                          "\xFF\xFE"
                                          "a\x00\x1A\x00\xE4\x00",
                                          "\xFE\xFF\x00"
                                          "a\x01\x1A",
                                          "\xFE\xFF\x00"
                                          "a\x00\x1A\x00\xE4",
                                          "\xC3\xA4",
                                          "\xC3",
                                          "\xE4\x1A\xC3\xA4",
                                          "\xC3\xA4\x1A\xE4",
                                          "\x81\x81\xE4",
                                          "\x81\xE4",
                                          "\x1A\xE4",
                                          "x\x93y"};
  std::vector<std::string> texts = fixed;
  std::mt19937 r(7);
  const std::string pieces[] = {"a",    " ",        "\n",   "\xC3\xA4", "\xE4",     "\x81",
                                "\x93", "\xE2\x82", "\x00", "\x1A",     "\xFF\xFE", "\xFE\xFF"};
  for (int round = 0; round < 300; ++round) {
    std::string text = round % 3 == 0 ? "\xFF\xFE" : round % 3 == 1 ? "\xFE\xFF" : "";
    const size_t length = r() % 400;
    for (size_t i = 0; i < length; ++i) {
      // The end mark and the bytes that break UTF-8 rarely, so that every reading occurs.
      const size_t piece = r() % 20;
      text += piece < std::size(pieces) ? pieces[piece] : "a";
      if (piece == 9 && r() % 4 != 0) text.pop_back();
    }
    texts.push_back(text);
  }
  std::vector<int> decided(3, 0);
  for (const std::string& text : texts) {
    std::ofstream(file.path, std::ios::binary | std::ios::trunc) << text;
    const TextReading want = decide_reading(file.path, 1);
    ++decided[static_cast<size_t>(want)];
    for (const size_t most : {size_t{1}, size_t{2}, size_t{3}, size_t{64}, size_t{5000}}) {
      StreamLook look;
      for (size_t at = 0; at < text.size();) {
        const size_t n = std::min<size_t>(text.size() - at, 1 + r() % most);
        look.feed(std::string_view(text).substr(at, n));
        at += n;
      }
      ASSERT_EQ(look.reading(), want) << testing::PrintToString(text) << " pieces up to " << most;
    }
  }
  EXPECT_GT(decided[static_cast<size_t>(TextReading::utf8)], 0);
  EXPECT_GT(decided[static_cast<size_t>(TextReading::windows)], 0);
  EXPECT_GT(decided[static_cast<size_t>(TextReading::bytes)], 0);
}

}  // namespace
}  // namespace intake
