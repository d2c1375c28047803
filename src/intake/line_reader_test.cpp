#include "intake/line_reader.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <thread>

#include "temp_dir.hpp"

namespace intake {
namespace {

namespace fs = std::filesystem;

class LineReaderTest : public ::testing::Test {
 protected:
  std::vector<std::string> lines_of(const std::string& data) {
    const std::string name = (dir_ / "f").string();
    std::ofstream(name, std::ios::binary | std::ios::trunc) << data;
    return read_all(name);
  }

  static std::vector<std::string> read_all(const std::string& name, LineReader::Sizes sizes = {}) {
    LineReader reader(sizes);
    reader.open(name);
    std::vector<std::string> lines;
    while (!reader.at_end()) lines.emplace_back(reader.read_line());
    return lines;
  }

  test_support::TempDir temp_{"line-reader"};
  const fs::path dir_ = temp_.path;
};

using Lines = std::vector<std::string>;

TEST_F(LineReaderTest, ByteRules) {
  struct Case {
    std::string data;
    Lines lines;
  };
  const Case cases[] = {
      {"", {}},
      {"abc", {"abc"}},
      {"abc\r\n", {"abc"}},
      {"abc\r\ndef", {"abc", "def"}},
      {"a\n\nb\n", {"a", "", "b"}},
      {"a\r\r\nb", {"a", "b"}},
      {"a\r\r\r\nb", {"a\r", "b"}},
      {"a\rb\rc\r", {"a\rb\rc"}},
      {"abc\r", {"abc"}},
      {"\r", {""}},
      {"abc\r\n\x1a", {"abc"}},
      {"abc\r\ndef\x1aghi", {"abc", "def"}},
      {"\x1a"
       "abc",
       {}},
      {std::string("ab\0cd\nef", 8), {"ab", "ef"}},
      {std::string("ab\r\0\n", 5), {"ab\r"}},
      {std::string("\0\n", 2), {""}},
      {"\n", {""}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(lines_of(c.data), c.lines) << testing::PrintToString(c.data);
}

TEST_F(LineReaderTest, UnopenableNamesReadAsNoLines) {
  EXPECT_EQ(read_all(""), Lines{});
  EXPECT_EQ(read_all((dir_ / "absent").string()), Lines{});
  fs::create_directory(dir_ / "d");
  EXPECT_EQ(read_all((dir_ / "d").string()), Lines{});
}

TEST_F(LineReaderTest, LongLinesAndBlockSeamsAreWhole) {
  // Lines that cross the reader's blocks, with a CR LF split over a seam.
  std::mt19937 random(7);
  std::string data;
  Lines expected;
  for (int i = 0; i < 40; ++i) {
    std::string line(random() % 200000, 'x');
    for (char& c : line) c = static_cast<char>('a' + random() % 26);
    expected.push_back(line);
    data += line + (i % 2 ? "\r\n" : "\n");
  }
  expected.push_back(std::string(3 << 20, 'q'));
  data += expected.back();
  EXPECT_EQ(lines_of(data), expected);
}

TEST_F(LineReaderTest, ReadsOnlyTheSizeAtOpening) {
  const std::string name = (dir_ / "growing").string();
  std::ofstream(name, std::ios::binary) << "one\ntwo";
  LineReader reader;
  reader.open(name);
  std::ofstream(name, std::ios::binary | std::ios::app) << "more\nthree\n";
  Lines lines;
  while (!reader.at_end()) lines.emplace_back(reader.read_line());
  EXPECT_EQ(lines, (Lines{"one", "two"}));
}

// A file saved as UTF-16 with its mark reads as the same text saved as UTF-8: its lines, 0x1A,
// 0x00 and CR go by the UTF-8 bytes, in blocks of any size.
TEST_F(LineReaderTest, Utf16FilesReadAsTheirUtf8Text) {
  std::mt19937 random(16);
  // Code units and their UTF-8 form; the lone surrogate gives U+FFFD.
  const std::pair<std::vector<uint16_t>, std::string> pieces[] = {
      {{'a'}, "a"},
      {{' '}, " "},
      {{'\n'}, "\n"},
      {{'\r', '\n'}, "\r\n"},
      {{'\r'}, "\r"},
      {{0}, std::string(1, '\0')},
      {{0xE4}, "\xC3\xA4"},
      {{0x20AC}, "\xE2\x82\xAC"},
      {{0xD83D, 0xDE00}, "\xF0\x9F\x98\x80"},
      {{0xDE00}, "\xEF\xBF\xBD"},
      {{0x011A}, "\xC4\x9A"},
      {{0x1A}, "\x1A"},
  };
  for (int round = 0; round < 60; ++round) {
    std::vector<uint16_t> units;
    std::string utf8;
    const size_t length = random() % 3000;
    for (size_t i = 0; i < length; ++i) {
      // Rarely the end mark, so that most rounds read to the end.
      size_t k = random() % 40;
      if (k >= std::size(pieces) - 1) k = 0;
      if (random() % 500 == 0) k = std::size(pieces) - 1;
      units.insert(units.end(), pieces[k].first.begin(), pieces[k].first.end());
      utf8 += pieces[k].second;
    }
    const std::string utf8_name = (dir_ / "utf8").string();
    std::ofstream(utf8_name, std::ios::binary | std::ios::trunc) << utf8;
    const LineReader::Sizes sizes{8 + random() % 300, 1 << 20};
    const Lines want = read_all(utf8_name, sizes);
    for (const bool big : {false, true}) {
      std::string bytes = big ? "\xFE\xFF" : "\xFF\xFE";
      for (const uint16_t u : units) {
        const char low = static_cast<char>(u & 0xFF);
        const char high = static_cast<char>(u >> 8);
        bytes += big ? high : low;
        bytes += big ? low : high;
      }
      if (round % 3 == 0) bytes += 'x';  // an odd last byte
      const std::string name = (dir_ / "utf16").string();
      std::ofstream(name, std::ios::binary | std::ios::trunc) << bytes;
      EXPECT_EQ(read_all(name, sizes), want) << "round " << round << " big " << big;
    }
  }
}

// The read buffer of a file smaller than a block holds all of its data, also where decoding
// makes the data longer than the file: a long line then ends in the buffer and comes whole.
TEST_F(LineReaderTest, SmallFilesAreReadWholeInOneBuffer) {
  struct Case {
    const char* what;
    std::string bytes;
    std::string first_line;
  };
  std::string euros;  // U+20AC: two bytes of UTF-16, three of UTF-8
  std::string euros_utf8;
  for (int i = 0; i < 1000; ++i) euros += "\xAC\x20", euros_utf8 += "\xE2\x82\xAC";
  const Case cases[] = {
      {"bytes", std::string(3000, 'a') + "\nb\n", std::string(3000, 'a')},
      {"UTF-16", "\xFF\xFE" + euros + std::string("\n\0b\0", 4), euros_utf8},
      {"UTF-16 of one unit", "\xFF\xFE\xAC\x20", "\xE2\x82\xAC"},
  };
  for (const Case& c : cases) {
    const std::string name = (dir_ / "f").string();
    std::ofstream(name, std::ios::binary | std::ios::trunc) << c.bytes;
    LineReader reader(LineReader::Sizes{1 << 20, 64});
    reader.open(name);
    ASSERT_FALSE(reader.at_end()) << c.what;
    bool ends = false;
    EXPECT_EQ(reader.read_line_piece(ends), c.first_line) << c.what;
    EXPECT_TRUE(ends) << c.what;
  }
}

// A stream is copied while it is read, so its size at opening says nothing: its lines are read
// in blocks of the full size, not of a buffer sized to what was there at first.
TEST_F(LineReaderTest, StreamsAreReadInFullBlocks) {
  const std::string name = (dir_ / "fifo").string();
  ASSERT_EQ(mkfifo(name.c_str(), 0600), 0);
  const std::string line(3000, 'a');
  std::thread writer([&] { std::ofstream(name, std::ios::binary) << line << "\nb\n"; });
  InputFile file;
  ASSERT_TRUE(file.open_text(name));
  ASSERT_TRUE(file.is_copied());
  LineReader reader(LineReader::Sizes{1 << 20, 64});
  reader.open(std::move(file));
  bool ends = false;
  EXPECT_EQ(reader.read_line_piece(ends), line);
  EXPECT_TRUE(ends);
  writer.join();
}

}  // namespace
}  // namespace intake
