/*
 * Checks the preparation of input lines by comparing results with expected text, first for single
 * lines and then for lines that share markup left open. The table tests go through one helper,
 * which carries a single markup state from line to line in order, so a test's lines must be given
 * as they follow each other in the input. The last test has no fixed table: it builds random data
 * and takes the line-by-line result as the reference for the in-place one, comparing words because
 * the two differ in their spaces.
 */
#include "intake/line_preparation.hpp"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "simd/padding.hpp"

namespace intake {
namespace {

using Lines = std::vector<std::string>;

// `in_tag_after` reports anything still open after the last line: a script, style or comment as
// well as a tag.
Lines prepare(const Lines& lines, bool nohtml, bool* in_tag_after = nullptr) {
  MarkupState state;
  Lines out;
  std::string prepared, scratch;
  for (const std::string& line : lines) {
    prepare_line(line, nohtml, state, prepared, scratch);
    out.push_back(prepared);
  }
  if (in_tag_after != nullptr) *in_tag_after = state.open != MarkupState::none;
  return out;
}

TEST(LinePreparation, TrimLowerHyphenAndSpaceRuns) {
  struct Case {
    std::string line;
    std::string prepared;
  };
  // The trim comes before the hyphen is dropped and is not repeated: "x  -" loses its hyphen, and
  // the two spaces left become one, giving "x ".
  const Case cases[] = {
      {"Wort-", "wort"},         {"ab--", "ab-"},    {"  A  B  ", "a b"},      {"   ", ""},
      {"a    b     c", "a b c"}, {"\tX\t", "\tx\t"}, {"\xC4RGER", "\xC4rger"}, {"x  -", "x "},
      {"x<b>y", "x<b>y"},        {"-", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(prepare({c.line}, false), Lines{c.prepared}) << c.line;
}

TEST(LinePreparation, MarkupWithinOneLine) {
  struct Case {
    std::string line;
    std::string prepared;
  };
  // A removed tag's space counts as text after a hyphen: "wort-<br>" keeps the hyphen, while
  // "wort-<br" leaves nothing behind it, so the hyphen ends the line and goes.
  const Case cases[] = {
      {"x<b>y</b>z", "x y z"}, {"<a<b>c", " c"},     {"a > b", "a > b"},
      {"wort-<br>", "wort- "}, {"wort-<br", "wort"}, {"<P>Hausboot</P>", " hausboot "},
      {"a <b> <i> c", "a c"},  {"<>", " "},          {"a<", "a"},
  };
  for (const Case& c : cases) EXPECT_EQ(prepare({c.line}, true), Lines{c.prepared}) << c.line;
}

TEST(LinePreparation, OpenTagTakesFollowingLines) {
  bool in_tag = false;
  // The third line gives "cd" without a leading space, because the tag it closes began on an
  // earlier line.
  EXPECT_EQ(prepare({"ab <a href", "no close here", "x>cd"}, true, &in_tag),
            (Lines{"ab ", "", "cd"}));
  EXPECT_FALSE(in_tag);
  EXPECT_EQ(prepare({"<a", "b>c<d", "e"}, true, &in_tag), (Lines{"", "c", ""}));
  EXPECT_TRUE(in_tag);
  EXPECT_EQ(prepare({"a<b>c", "x>y<z>"}, true), (Lines{"a c", "x>y "}));
}

TEST(LinePreparation, ScriptsStylesAndComments) {
  struct Case {
    Lines lines;
    Lines prepared;
    bool open_after;
  };
  // Names must match whole: "</stylex>" is an ordinary tag that makes its own space, and
  // "</scripts>" leaves a script open.
  const Case cases[] = {
      {{"a<script>var x = 1 > 0;</script>b"}, {"a b"}, false},
      {{"a<SCRIPT type=x>if (a<b) f()</Script >b"}, {"a b"}, false},
      {{"a<script>", "function f() {", "}</script>b c"}, {"a", "", "b c"}, false},
      {{"a<style>p { x: 1 }</style>b"}, {"a b"}, false},
      {{"<style media=x", "b{}</style></stylex>c"}, {"", " c"}, false},
      {{"a<!-- x > y -->b"}, {"a b"}, false},
      {{"a<!-- x >", "y", "-->b"}, {"a", "", "b"}, false},
      {{"a<!---->b"}, {"a b"}, false},
      {{"<scripts>x</scripts>"}, {" x "}, false},
      {{"<script>x</scripts> y"}, {""}, true},
      {{"<script>x</script", "y>z"}, {"", "z"}, false},
      {{"<script>a <b> &auml;</script>c"}, {" c"}, false},
  };
  for (const Case& c : cases) {
    bool open = false;
    EXPECT_EQ(prepare(c.lines, true, &open), c.prepared) << c.lines[0];
    EXPECT_EQ(open, c.open_after) << c.lines[0];
  }
}

TEST(LinePreparation, WithoutNohtmlMarkupStays) {
  EXPECT_EQ(prepare({"<p>Ab <b", "c>"}, false), (Lines{"<p>ab <b", "c>"}));
}

}  // namespace
}  // namespace intake

namespace intake {
namespace {

TEST(LinePreparation, CutLineEndKeepsWhatTheWordsComeFrom) {
  EXPECT_EQ(cut_line_end("Wort-   "), "Wort");
  EXPECT_EQ(cut_line_end("  ab--"), "  ab-");
  EXPECT_EQ(cut_line_end("a -"), "a ");
  EXPECT_EQ(cut_line_end("   "), "");
  // A tab is not a space here, so it shields the hyphen before it.
  EXPECT_EQ(cut_line_end("x\t-\t"), "x\t-\t");
}

// Only spaces separate words, so a CR, 0x00 or LF wrongly left in the text shows up as a different
// word. The space added at the end flushes the last word.
std::vector<std::string> words_of(const std::string& text) {
  std::vector<std::string> words;
  std::string word;
  for (char c : text + " ") {
    if (c != ' ') {
      word += c;
    } else if (!word.empty()) {
      words.push_back(word);
      word.clear();
    }
  }
  return words;
}

// Whole lines prepared together give the words of the lines read one by one: each without up to
// two CRs before its LF and without what follows a 0x00 byte, then cut by cut_line_end.
TEST(LinePreparation, WholeLinesTogetherAsOneByOne) {
  std::mt19937 r(9);
  // The explicit length keeps the 0x00 byte and the "x" after it.
  const std::string bytes("ab- \r\r\0x", 8);
  for (int round = 0; round < 3000; ++round) {
    // Lines of every length, from many to a window of 64 bytes down to one over several.
    const unsigned lf_in = 2 + r() % 150;
    std::string lines;
    const size_t length = r() % 400;
    for (size_t i = 0; i < length; ++i)
      lines += r() % lf_in == 0 ? '\n' : bytes[r() % bytes.size()];
    lines += '\n';
    std::string one_by_one;
    int64_t count = 0;
    size_t start = 0;
    for (size_t lf = lines.find('\n'); lf != std::string::npos; lf = lines.find('\n', start)) {
      std::string line = lines.substr(start, lf - start);
      // CRs go before the cut at 0x00: "ab\r\0" keeps its CR, which does not stand right before
      // the LF.
      for (int k = 0; k < 2 && !line.empty() && line.back() == '\r'; ++k) line.pop_back();
      line = line.substr(0, line.find('\0'));
      one_by_one += std::string(cut_line_end(line)) + " ";
      ++count;
      start = lf + 1;
    }
    // What follows the lines is read but left alone, LFs and all.
    std::string together = lines + std::string(simd::PADDING, '\n');
    // The span stops before the padding, whose LFs would raise the count if they were taken for
    // lines.
    EXPECT_EQ(cut_lines(std::span<char>(together.data(), lines.size())), count);
    EXPECT_EQ(together.substr(lines.size()), std::string(simd::PADDING, '\n'));
    EXPECT_EQ(words_of(together.substr(0, lines.size())), words_of(one_by_one)) << lines;
  }
}

}  // namespace
}  // namespace intake
