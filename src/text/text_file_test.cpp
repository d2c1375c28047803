#include "text/text_file.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace text {
namespace {

namespace fs = std::filesystem;

std::string slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

struct TempDir {
  TempDir() {
    std::string pattern = (fs::temp_directory_path() / "text-file-XXXXXX").string();
    path = ::mkdtemp(pattern.data());
  }
  ~TempDir() { fs::remove_all(path); }
  fs::path path;
};

TEST(TextFile, WriteTruncatesAppendKeepsAndLinesEndWithCrLf) {
  TempDir dir;
  const std::string name = (dir.path / "f").string();
  TextFile f = open_text_file(name, FileMode::write);
  file_print(f, "x", true);
  print_number(f, 12);
  file_print(f, "", true);
  close_file(f);
  EXPECT_EQ(slurp(name), "x\r\n 12\r\n");

  f = open_text_file(name, FileMode::append);
  file_print(f, "y", false);
  close_file(f);
  EXPECT_EQ(slurp(name), "x\r\n 12\r\ny");

  f = open_text_file(name, FileMode::write);
  close_file(f);
  EXPECT_EQ(slurp(name), "");
}

TEST(TextFile, GoingOutOfScopeWritesWhatIsBuffered) {
  TempDir dir;
  const std::string name = (dir.path / "f").string();
  {
    TextFile f = open_text_file(name, FileMode::write);
    file_print(f, "a", true);
    TextFile moved = std::move(f);
    file_print(moved, "b", true);
    file_print(f, "lost", true);  // a moved-from file is closed
  }
  EXPECT_EQ(slurp(name), "a\r\nb\r\n");
}

TEST(TextFile, UnopenableFileAbsorbsWritesAndClose) {
  TempDir dir;
  fs::create_directory(dir.path / "d");
  for (const std::string& name : {(dir.path / "d").string(), (dir.path / "no/such").string()}) {
    TextFile f = open_text_file(name, FileMode::write);
    EXPECT_FALSE(is_open(f));
    file_print(f, "lost", true);
    print_number(f, 1);
    close_file(f);
  }
  EXPECT_TRUE(fs::is_directory(dir.path / "d"));
  EXPECT_FALSE(fs::exists(dir.path / "no"));
}

TEST(TextFile, LargeContentArrivesWhole) {
  TempDir dir;
  const std::string name = (dir.path / "big").string();
  TextFile f = open_text_file(name, FileMode::write);
  std::string expected;
  for (int i = 0; i < 50000; ++i) {
    file_print(f, "wort", true);
    expected += "wort\r\n";
  }
  close_file(f);
  // Sizes first, then the first differing offset: the diff of two texts this long takes the better
  // part of a minute.
  const std::string written = slurp(name);
  ASSERT_EQ(written.size(), expected.size());
  const size_t at = static_cast<size_t>(
      std::mismatch(written.begin(), written.end(), expected.begin()).first - written.begin());
  EXPECT_EQ(at, written.size()) << "first difference at offset " << at << ": "
                                << testing::PrintToString(written.substr(at, 16)) << " instead of "
                                << testing::PrintToString(expected.substr(at, 16));
}

}  // namespace
}  // namespace text
