#include "intake/line_reader.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <random>

namespace intake {
namespace {

namespace fs = std::filesystem;

class LineReaderTest : public ::testing::Test {
 protected:
  LineReaderTest() {
    std::string pattern = (fs::temp_directory_path() / "line-reader-XXXXXX").string();
    dir_ = ::mkdtemp(pattern.data());
  }
  ~LineReaderTest() override { fs::remove_all(dir_); }

  std::vector<std::string> lines_of(const std::string& data) {
    const std::string name = (dir_ / "f").string();
    std::ofstream(name, std::ios::binary | std::ios::trunc) << data;
    return read_all(name);
  }

  static std::vector<std::string> read_all(const std::string& name) {
    LineReader reader;
    reader.open(name);
    std::vector<std::string> lines;
    while (!reader.at_end()) lines.emplace_back(reader.read_line());
    return lines;
  }

  fs::path dir_;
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

}  // namespace
}  // namespace intake
