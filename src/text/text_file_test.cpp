/*
 * Exercises the text output files on a real file system: each test fills a directory of its own,
 * opens files in one of the three modes, prints to them and closes them, then compares the bytes
 * and the names left in the directory. The names matter as much as the content, since a forgotten
 * new file of a replacement would show only there. Failures are read from error() after the open
 * and from what close_file or close_files returns.
 */
#include "text/text_file.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "temp_dir.hpp"

namespace text {
namespace {

namespace fs = std::filesystem;

// Binary mode leaves CR LF as it was written. A file that cannot be opened also gives "", so an
// empty result alone does not prove that the file exists.
std::string slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

struct TempDir : test_support::TempDir {
  TempDir() : test_support::TempDir("text-file") {}
};

TEST(TextFile, WriteTruncatesAppendKeepsAndLinesEndWithCrLf) {
  TempDir dir;
  const std::string name = (dir.path / "f").string();
  TextFile f = open_text_file(name, FileMode::write);
  file_print(f, "x", true);
  // A number brings a blank before it and no line end, hence " 12" in the expected text.
  print_number(f, 12);
  // An empty text with line_end set adds CR LF alone, which here ends the number's line.
  file_print(f, "", true);
  close_file(f);
  EXPECT_EQ(slurp(name), "x\r\n 12\r\n");

  // The closed TextFile is used again: the move assignment gives it the newly opened file.
  f = open_text_file(name, FileMode::append);
  file_print(f, "y", false);
  close_file(f);
  EXPECT_EQ(slurp(name), "x\r\n 12\r\ny");

  // Opening for write and printing nothing must still empty the earlier content.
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
    // The text still buffered goes along with the move, so "a" comes before "b" and is written
    // once, though two TextFiles go at the end of the scope.
    TextFile moved = std::move(f);
    file_print(moved, "b", true);
    file_print(f, "lost", true);  // a moved-from file is closed
  }
  EXPECT_EQ(slurp(name), "a\r\nb\r\n");
}

// The order of a directory_iterator is unspecified, so the names are sorted before they are
// compared. New files of replacements are listed like any other name, which makes leftovers
// visible.
std::vector<std::string> names_in(const fs::path& dir) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir)) names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

TEST(TextFile, ReplacementTakesThePlaceOnlyWhenClosed) {
  TempDir dir;
  const std::string name = (dir.path / "f").string();
  // The temporary stream is closed at the end of this statement, so "alt" is in the file before
  // the replacement is opened.
  std::ofstream(name) << "alt";
  TextFile f = open_text_file(name, FileMode::replace);
  file_print(f, "neu", true);
  // The name still leads to the earlier file: neither the open nor the print has touched it.
  EXPECT_EQ(slurp(name), "alt");
  EXPECT_EQ(names_in(dir.path).size(), 2u);  // the old file and the new one beside it
  EXPECT_EQ(close_file(f), std::nullopt);
  EXPECT_EQ(slurp(name), "neu\r\n");
  EXPECT_EQ(names_in(dir.path), std::vector<std::string>{"f"});

  {
    TextFile abandoned = open_text_file(name, FileMode::replace);
    file_print(abandoned, "halb", false);
  }  // never closed: the earlier file stays, the new one goes
  EXPECT_EQ(slurp(name), "neu\r\n");
  EXPECT_EQ(names_in(dir.path), std::vector<std::string>{"f"});
}

// Four cases go through one call: "a" and "d" replace an earlier file, "b" is a directory and "c"
// does not exist yet. One file's failure must neither stop the others nor shift their places in
// the result.
TEST(TextFile, FilesClosedTogetherTakeTheirPlacesInOrderEachWithItsOwnFailure) {
  TempDir dir;
  const auto at = [&](const char* name) { return (dir.path / name).string(); };
  std::ofstream(at("a")) << "alt";
  fs::create_directory(at("b"));  // refused at the open: no file takes a directory's place
  std::ofstream(at("d")) << "alt";
  std::vector<TextFile> files;
  for (const char* name : {"a", "b", "c", "d"}) {
    // Growing the vector moves TextFiles that are already open, so this also relies on a move
    // keeping the open file. Pointers to the elements are taken only after the last push_back, as
    // an earlier one could dangle.
    files.push_back(open_text_file(at(name), FileMode::replace));
    file_print(files.back(), name, true);
    finish_file(files.back());
  }
  // Finished, not closed: every earlier file stays, the new ones of a, c and d beside them.
  EXPECT_EQ(slurp(at("a")), "alt");
  EXPECT_FALSE(fs::exists(at("c")));
  // Three names from before (a, b, d) and three new files (for a, c, d) make six; "b" was refused
  // at its open and has no new file.
  EXPECT_EQ(names_in(dir.path).size(), 6u);
  // Comes after finish_file on purpose: a replacement whose bytes are already written out must
  // still be given up when its content turns out to be incomplete.
  fail_file(files[3], ENOSPC);

  const std::vector<std::optional<FileFailure>> failures =
      close_files({&files[0], &files[1], &files[2], &files[3]});
  ASSERT_EQ(failures.size(), 4u);
  EXPECT_EQ(failures[0], std::nullopt);
  ASSERT_NE(failures[1], std::nullopt);
  EXPECT_EQ(failures[1]->path, at("b"));
  EXPECT_EQ(failures[1]->error, EISDIR);
  EXPECT_EQ(failures[2], std::nullopt);
  ASSERT_NE(failures[3], std::nullopt);
  EXPECT_EQ(failures[3]->error, ENOSPC);
  EXPECT_EQ(slurp(at("a")), "a\r\n");
  EXPECT_TRUE(fs::is_directory(at("b")));
  EXPECT_EQ(slurp(at("c")), "c\r\n");
  EXPECT_EQ(slurp(at("d")), "alt");
  // The six names are down to four: the new files of a and c were renamed, that of d was removed.
  EXPECT_EQ(names_in(dir.path), (std::vector<std::string>{"a", "b", "c", "d"}));
}

TEST(TextFile, ReplacementNamesCannotBeGuessed) {
  TempDir dir;
  const std::string name = (dir.path / "f").string();
  // Both replacements of one name are open at once and are never closed. They are declared after
  // the directory and so go before it, removing their new files.
  TextFile a = open_text_file(name, FileMode::replace);
  TextFile b = open_text_file(name, FileMode::replace);
  ASSERT_TRUE(a.error() == 0 && b.error() == 0);
  EXPECT_NE(a.new_file_name(), b.new_file_name());
  // The 5 is the length of ".neu-" and the 12 below the count of random characters. They are
  // written out here rather than taken from the constants, so a changed name format fails the
  // test.
  EXPECT_EQ(a.new_file_name().substr(0, name.size() + 5), name + ".neu-");
  EXPECT_EQ(a.new_file_name().size(), name.size() + 5 + 12);
}

TEST(TextFile, ReplacementReplacesALinkNotItsTarget) {
  TempDir dir;
  const fs::path target = dir.path / "ziel";
  std::ofstream(target) << "draussen";
  fs::create_symlink(target, dir.path / "f");
  TextFile f = open_text_file((dir.path / "f").string(), FileMode::replace);
  file_print(f, "neu", false);
  EXPECT_EQ(close_file(f), std::nullopt);
  // is_symlink looks at the name itself, while slurp would follow a link: without this check, text
  // written through the link would pass the next line too.
  EXPECT_FALSE(fs::is_symlink(dir.path / "f"));
  EXPECT_EQ(slurp(dir.path / "f"), "neu");
  EXPECT_EQ(slurp(target), "draussen");
}

TEST(TextFile, WhatIsNoRegularFileIsRefusedWithoutWaiting) {
  TempDir dir;
  const fs::path target = dir.path / "ziel";
  std::ofstream(target) << "draussen";
  fs::create_symlink(target, dir.path / "link");
  fs::create_symlink(dir.path / "fehlt", dir.path / "dangling");
  // The FIFO has no reader, so an open for writing that waits would hang the test instead of
  // failing it.
  ASSERT_EQ(::mkfifo((dir.path / "fifo").c_str(), 0666), 0);
  fs::create_directory(dir.path / "dir");
  struct Case {
    std::string name;
    FileMode mode;
    int error;
  };
  // "link" and "dangling" are refused as links whether or not their target exists. "no/such" fails
  // because its parent directory is missing, in a replacement as well, whose new file would lie in
  // that same directory.
  const Case cases[] = {
      {"link", FileMode::write, SYMBOLIC_LINK},
      {"link", FileMode::append, SYMBOLIC_LINK},
      {"dangling", FileMode::write, SYMBOLIC_LINK},
      {"fifo", FileMode::write, NOT_A_REGULAR_FILE},
      {"fifo", FileMode::append, NOT_A_REGULAR_FILE},
      {"fifo", FileMode::replace, NOT_A_REGULAR_FILE},
      {"dir", FileMode::write, EISDIR},
      {"dir", FileMode::replace, EISDIR},
      {"no/such", FileMode::write, ENOENT},
      {"no/such", FileMode::replace, ENOENT},
  };
  for (const Case& c : cases) {
    const std::string name = (dir.path / c.name).string();
    TextFile f = open_text_file(name, c.mode);
    EXPECT_EQ(f.error(), c.error) << c.name;
    file_print(f, "lost", true);
    const std::optional<FileFailure> failure = close_file(f);
    ASSERT_TRUE(failure.has_value()) << c.name;
    // The error is the one from the open: the print in between neither clears nor replaces it.
    EXPECT_EQ(failure->error, c.error) << c.name;
    EXPECT_EQ(failure->path, name);
    // Even a failure at the open is reported as a failed write, with the path as the caller gave
    // it.
    EXPECT_EQ(failure->action, FileAction::write);
  }
  EXPECT_EQ(slurp(target), "draussen");
  // An open that followed the dangling link could have created its target.
  EXPECT_FALSE(fs::exists(dir.path / "fehlt"));
  // Exactly the five names made above: the refused replacements left no new file beside them.
  EXPECT_EQ(names_in(dir.path),
            (std::vector<std::string>{"dangling", "dir", "fifo", "link", "ziel"}));
}

TEST(TextFile, AbsentFileIsCreatedOnlyWhenNothingOfItsNameExists) {
  TempDir dir;
  const std::string name = (dir.path / "f").string();
  EXPECT_EQ(create_absent_file(name), 0);
  EXPECT_TRUE(fs::is_regular_file(name));
  std::ofstream(name) << "inhalt";
  EXPECT_EQ(create_absent_file(name), EEXIST);
  EXPECT_EQ(slurp(name), "inhalt");
  fs::create_symlink(dir.path / "fehlt", dir.path / "dangling");
  // The link itself counts as something of that name. fs::exists follows links and would call it
  // absent, so the next check asks about the target.
  EXPECT_EQ(create_absent_file((dir.path / "dangling").string()), EEXIST);
  EXPECT_FALSE(fs::exists(dir.path / "fehlt"));
  ASSERT_EQ(::mkfifo((dir.path / "fifo").c_str(), 0666), 0);
  EXPECT_EQ(create_absent_file((dir.path / "fifo").string()), EEXIST);
}

TEST(TextFile, UnopenableFileAbsorbsWritesAndClose) {
  TempDir dir;
  fs::create_directory(dir.path / "d");
  for (const std::string& name : {(dir.path / "d").string(), (dir.path / "no/such").string()}) {
    TextFile f = open_text_file(name, FileMode::write);
    EXPECT_NE(f.error(), 0);
    file_print(f, "lost", true);
    print_number(f, 1);
    close_file(f);
  }
  EXPECT_TRUE(fs::is_directory(dir.path / "d"));
  // A missing parent directory is not created on the way.
  EXPECT_FALSE(fs::exists(dir.path / "no"));
}

TEST(TextFile, LargeContentArrivesWhole) {
  TempDir dir;
  const std::string name = (dir.path / "big").string();
  TextFile f = open_text_file(name, FileMode::write);
  std::string expected;
  // 50000 lines of 6 bytes ("wort" and CR LF) make 300000 bytes.
  for (int i = 0; i < 50000; ++i) {
    file_print(f, "wort", true);
    expected += "wort\r\n";
  }
  close_file(f);
  // Sizes first, then the first differing offset: the diff of two texts this long takes the better
  // part of a minute.
  const std::string written = slurp(name);
  // Must stop the test on a difference: std::mismatch below gets no end for `expected` and would
  // read past it if `written` were longer.
  ASSERT_EQ(written.size(), expected.size());
  // Without a difference the offset is the size itself. For "wort\r\nwOrt" against "wort\r\nwort"
  // it would be 7.
  const size_t at = static_cast<size_t>(
      std::mismatch(written.begin(), written.end(), expected.begin()).first - written.begin());
  EXPECT_EQ(at, written.size()) << "first difference at offset " << at << ": "
                                << testing::PrintToString(written.substr(at, 16)) << " instead of "
                                << testing::PrintToString(expected.substr(at, 16));
}

// Replacements made while a DirectorySyncs lives take their names' places as ever and leave each
// directory's sync to it, once; one that fails leaves nothing; without one nothing waits.
TEST(TextFile, DirectorySyncsWaitForTheLastOneOnceEach) {
  TempDir dir;
  const fs::path a = dir.path / "a";
  const fs::path b = dir.path / "b";
  fs::create_directory(a);
  fs::create_directory(b);
  const auto replace = [](const fs::path& name, const std::string& text) {
    TextFile f = open_text_file(name.string(), FileMode::replace);
    file_print(f, text, true);
    return close_file(f);
  };
  using Names = std::vector<std::string>;
  {
    const DirectorySyncs outer;
    {
      // The inner one goes first while the outer still lives, so its end must not sync or clear
      // the list.
      const DirectorySyncs inner;
      EXPECT_EQ(replace(a / "1", "eins"), std::nullopt);
      EXPECT_EQ(replace(b / "1", "eins"), std::nullopt);
      EXPECT_EQ(replace(a / "2", "zwei"), std::nullopt);
      // A replacement that fails takes no place and leaves no directory.
      fs::create_directory(dir.path / "c");
      // A directory in the name's place makes the replacement fail, so no rename happens in "c"
      // and it is missing from the list below.
      fs::create_directory(dir.path / "c" / "3");
      EXPECT_NE(replace(dir.path / "c" / "3", "drei"), std::nullopt);
    }
    // "a" had two renames but is listed once, and before "b" because its first rename came first.
    EXPECT_EQ(directories_waiting_for_sync(), (Names{a.string(), b.string()}));
    EXPECT_EQ(slurp(a / "1"), "eins\r\n");
    EXPECT_EQ(slurp(a / "2"), "zwei\r\n");
    EXPECT_EQ(slurp(b / "1"), "eins\r\n");
    EXPECT_EQ(names_in(a), (Names{"1", "2"}));
  }
  EXPECT_EQ(directories_waiting_for_sync(), Names{});
  // No DirectorySyncs lives here, so close_file leaves nothing waiting.
  EXPECT_EQ(replace(a / "1", "neu"), std::nullopt);
  EXPECT_EQ(directories_waiting_for_sync(), Names{});
  EXPECT_EQ(slurp(a / "1"), "neu\r\n");
}

}  // namespace
}  // namespace text
