#include "intake/text_reading.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace intake {
namespace {

namespace fs = std::filesystem;

// The look at a file in parts, by several threads, decides as the look by one thread does,
// whatever stands where one part ends and the next begins: characters cut in two, bytes that
// break UTF-8, the end of the data, the letters of the code pages.
TEST(TextReading, PartsDecideAsTheWholeDoes) {
  std::string pattern = (fs::temp_directory_path() / "text-reading-XXXXXX").string();
  const fs::path dir = ::mkdtemp(pattern.data());
  const std::string path = (dir / "text").string();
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
      if (middle == "x") text.replace(100, 2, "\xC3\xA4");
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
  fs::remove_all(dir);
}

}  // namespace
}  // namespace intake
