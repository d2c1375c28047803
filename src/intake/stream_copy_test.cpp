#include "intake/stream_copy.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "intake/text_reading.hpp"

namespace intake {
namespace {

namespace fs = std::filesystem;

// A fresh temporary directory as the working directory, where the copy is made, while the test
// runs.
struct WorkingDirectory {
  WorkingDirectory() : before(fs::current_path()) {
    std::string pattern = (fs::temp_directory_path() / "stream-copy-XXXXXX").string();
    path = ::mkdtemp(pattern.data());
    fs::current_path(path);
  }
  ~WorkingDirectory() {
    fs::current_path(before);
    fs::remove_all(path);
  }
  fs::path before;
  fs::path path;
};

// Copies `bytes` from a pipe that a writer fills a small piece at a time, so that the copy is
// looked at while it goes on.
StreamCopy copy_through_pipe(const std::string& bytes) {
  int ends[2];
  EXPECT_EQ(::pipe(ends), 0);
  std::thread writer([&] {
    for (size_t at = 0; at < bytes.size();) {
      const ssize_t n =
          ::write(ends[1], bytes.data() + at, std::min<size_t>(bytes.size() - at, 4096));
      if (n <= 0) break;
      at += static_cast<size_t>(n);
    }
    ::close(ends[1]);
  });
  const StreamCopy copy = copy_stream(ends[0]);
  writer.join();
  ::close(ends[0]);
  return copy;
}

std::string contents(int fd, uint64_t size) {
  std::string read(size, '\0');
  EXPECT_EQ(::pread(fd, read.data(), read.size(), 0), static_cast<ssize_t>(size));
  return read;
}

// The copy holds the stream's bytes, stands at its start, and hands on the reading that the look
// at a file of the same bytes decides, also where what decides it comes late, after several
// pieces of the look.
TEST(StreamCopy, CopyHoldsTheBytesAndTheirReading) {
  const WorkingDirectory dir;
  const std::string plain(5 << 20, 'a');
  std::string plain_little;  // the same as UTF-16
  std::string plain_big;
  for (size_t i = 0; i < plain.size() / 2; ++i) {
    plain_little += std::string("a\0", 2);
    plain_big += std::string("\0a", 2);
  }
  struct Case {
    std::string what;
    std::string bytes;
  };
  const Case cases[] = {
      {"one byte", "x"},
      {"UTF-8",
       "Gr\xC3\xBC\xC3\x9F"
       "e\n"},
      {"a DOS letter first, the Windows letters late", "\x81" + plain + "\xE4\xF6\xFC"},
      {"UTF-8 broken late", "\xC3\xA4" + plain + "\xC3"},
      {"the data ends before the Windows letters", "\xC3\xA4\x1A" + plain + "\xE4"},
      {"UTF-16 with a letter late", "\xFF\xFE" + plain_little + std::string("\xE4\0", 2)},
      {"UTF-16 whose data ends before a letter",
       "\xFE\xFF" + plain_big + std::string("\x00\x1A\x00\xE4", 4)},
  };
  for (const Case& c : cases) {
    { std::ofstream(dir.path / "same", std::ios::binary | std::ios::trunc) << c.bytes; }
    const TextReading want = decide_reading((dir.path / "same").string(), 1);
    const StreamCopy copy = copy_through_pipe(c.bytes);
    ASSERT_EQ(copy.error, 0) << c.what;
    ASSERT_GE(copy.fd, 0) << c.what;
    EXPECT_EQ(copy.size, c.bytes.size()) << c.what;
    EXPECT_EQ(::lseek(copy.fd, 0, SEEK_CUR), 0) << c.what;
    EXPECT_TRUE(contents(copy.fd, copy.size) == c.bytes) << c.what;
    EXPECT_EQ(copy.reading, want) << c.what;
    ::close(copy.fd);
  }
  // Nothing but the file of the same bytes: the copies have no name.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.path), fs::directory_iterator()), 1);
}

TEST(StreamCopy, StreamThatGivesNothingMakesNoFile) {
  const WorkingDirectory dir;
  const StreamCopy copy = copy_through_pipe("");
  EXPECT_EQ(copy.error, 0);
  EXPECT_EQ(copy.fd, -1);
  EXPECT_EQ(copy.size, 0u);
  EXPECT_FALSE(copy.reading.has_value());
  EXPECT_TRUE(fs::is_empty(dir.path));
}

}  // namespace
}  // namespace intake

namespace intake {
namespace {

// What has been copied can be read while the stream goes on: the read neither waits for the
// stream's end nor gives more than was copied.
TEST(StreamCopying, CopiedBytesAreReadBeforeTheStreamEnds) {
  const WorkingDirectory dir;
  int ends[2];
  ASSERT_EQ(::pipe(ends), 0);
  ASSERT_EQ(::write(ends[1], "Haus ", 5), 5);
  std::atomic<bool> read_done = false;
  // The writer holds the stream open until the first bytes have been read, or for some seconds
  // when the read waits for the end.
  std::thread writer([&] {
    for (int i = 0; i < 500 && !read_done.load(); ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_EQ(::write(ends[1], "Maus", 4), 4);
    ::close(ends[1]);
  });
  StreamCopying copying(ends[0]);
  char buffer[16];
  const auto first = static_cast<size_t>(copying.read_at(0, buffer, sizeof buffer));
  const bool ended_at_first = copying.ended();
  read_done = true;
  EXPECT_EQ(std::string(buffer, first), "Haus ");
  EXPECT_FALSE(ended_at_first);
  const auto rest = static_cast<size_t>(copying.read_at(first, buffer, sizeof buffer));
  EXPECT_EQ(std::string(buffer, rest), "Maus");
  EXPECT_EQ(copying.read_at(first + rest, buffer, sizeof buffer), 0);
  const StreamCopy result = copying.result();
  EXPECT_EQ(result.error, 0);
  EXPECT_EQ(result.size, 9u);
  EXPECT_EQ(result.reading, TextReading::bytes);
  writer.join();
  ::close(ends[0]);
}

}  // namespace
}  // namespace intake
