#include "intake/line_preparation.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace intake {
namespace {

using Lines = std::vector<std::string>;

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
  const Case cases[] = {
      {"x<b>y</b>z", "x y z"}, {"<a<b>c", " c"},     {"a > b", "a > b"},
      {"wort-<br>", "wort- "}, {"wort-<br", "wort"}, {"<P>Hausboot</P>", " hausboot "},
      {"a <b> <i> c", "a c"},  {"<>", " "},          {"a<", "a"},
  };
  for (const Case& c : cases) EXPECT_EQ(prepare({c.line}, true), Lines{c.prepared}) << c.line;
}

TEST(LinePreparation, OpenTagTakesFollowingLines) {
  bool in_tag = false;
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
  EXPECT_EQ(cut_line_end("x\t-\t"), "x\t-\t");
}

}  // namespace
}  // namespace intake
