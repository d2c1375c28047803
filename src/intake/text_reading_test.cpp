#include "intake/text_reading.hpp"

#include <gtest/gtest.h>

#include <random>
#include <string>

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

}  // namespace
}  // namespace intake
