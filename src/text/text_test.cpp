/*
 * Pins down the edges of the small text functions with literal inputs and results: which bytes
 * count as blanks or letters, positions counted from 1, lengths out of range, and the order of
 * bytes above 0x7F.
 */
#include "text/text.hpp"

#include <gtest/gtest.h>

namespace text {
namespace {

TEST(Trim, RemovesSpacesOnlyAtTheEnds) {
  EXPECT_EQ(trim_spaces("  a b  "), "a b");
  // A tab is no space and stays.
  EXPECT_EQ(trim_spaces("\ta "), "\ta");
  EXPECT_EQ(trim_spaces("   "), "");
  // The length of 4 is given because the literal would otherwise end at its first 0x00 byte; such
  // bytes at the end go together with the spaces.
  EXPECT_EQ(trim_spaces(std::string("a \0\0", 4)), "a");
  EXPECT_EQ(trim_left("  a  "), "a  ");
  EXPECT_EQ(trim_right("  a  "), "  a");
}

TEST(LowerAscii, ChangesOnlyCapitalAsciiLetters) {
  EXPECT_EQ(lower_ascii("ABC-9"), "abc-9");
  // '@' and '[' are the neighbours of 'A' and 'Z' in ASCII, and 0xC4 lies outside it: all three
  // stay.
  EXPECT_EQ(lower_ascii("\xC4Z@["), "\xC4z@[");
}

TEST(FindFrom, PositionsAreOneBasedAndBounded) {
  struct Case {
    int64_t start;
    const char* t;
    const char* pattern;
    int64_t expected;
  };
  // The result counts from the start of the text, not from `start`: from 4, the "c" of "abcabc" is
  // found at 6. 0 means not found, and is also the answer to a start out of range or an empty
  // pattern.
  const Case cases[] = {
      {1, "abcabc", "c", 3}, {4, "abcabc", "c", 6}, {7, "abcabc", "c", 0},
      {0, "abcabc", "c", 0}, {1, "abc", "", 0},     {1, "", "a", 0},
      {2, "ab", "ab", 0},    {6, "abcabc", "c", 6}, {1, "abcabc", "bca", 2},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(find_from(c.start, c.t, c.pattern), c.expected) << c.t << " " << c.start;
  }
}

TEST(Cuts, MidLeftAndRightStayInRange) {
  EXPECT_EQ(mid("abcdef", 3, 2), "cd");
  EXPECT_EQ(mid("abcdef", 5), "ef");
  EXPECT_EQ(mid("abcdef", 5, 10), "ef");
  // A negative length takes the rest of the text, while a length of 0 takes nothing.
  EXPECT_EQ(mid("abcdef", 2, -3), "bcdef");
  EXPECT_EQ(mid("abcdef", 7), "");
  EXPECT_EQ(mid("abcdef", 0), "");
  EXPECT_EQ(mid("abcdef", 1, 0), "");
  EXPECT_EQ(left("abc", 5), "abc");
  EXPECT_EQ(left("abc", -1), "");
  EXPECT_EQ(left("abc", 2), "ab");
  EXPECT_EQ(right("abc", 2), "bc");
  EXPECT_EQ(right("abc", 0), "");
  EXPECT_EQ(right("abc", 9), "abc");
}

TEST(CompareText, SignedBytesAndShorterFirst) {
  EXPECT_EQ(compare_text("ab", "abc"), -1);
  EXPECT_EQ(compare_text("b", "abc"), 1);
  EXPECT_EQ(compare_text("", ""), 0);
  EXPECT_EQ(compare_text("abc", "abc"), 0);
  EXPECT_EQ(compare_text("a-b", "a0b"), -1);
  // As a signed byte 0xE4 is -28 and sorts before 'a' (97); an unsigned comparison would turn this
  // round.
  EXPECT_EQ(compare_text("\xE4", "a"), -1);
  EXPECT_EQ(compare_text("a", "\xE4"), 1);
  EXPECT_EQ(compare_text("", "a"), -1);
}

TEST(SmallForms, IntTextSpaces) {
  EXPECT_EQ(int_text(-7), "-7");
  EXPECT_EQ(int_text(0), "0");
  EXPECT_EQ(int_text(1234567890123LL), "1234567890123");
  EXPECT_EQ(spaces(3), "   ");
  EXPECT_EQ(spaces(-2), "");
}

}  // namespace
}  // namespace text
