/*
 * Pins down how the argument text is joined and read, edge cases included: odd spacing, letter
 * case, repeated switches and unpaired quotes.
 */
#include "driver/command_line.hpp"

#include <gtest/gtest.h>

namespace driver {
namespace {

TEST(CommandLine, ArgumentTextJoinsWithSingleSpaces) {
  const char* argv[] = {"sprachsieb", "a b", "", "-nohtml"};
  // The empty argument still gets its separating space, hence two spaces in a row. The count
  // includes the program's name, so 1 means no arguments.
  EXPECT_EQ(argument_text(4, argv), "a b  -nohtml");
  EXPECT_EQ(argument_text(1, argv), "");
}

TEST(CommandLine, TableOfArgumentTexts) {
  struct Case {
    std::string arguments;
    bool update;
    bool nohtml;
    bool nonumber;
    std::string input_path;
  };
  // Only spaces are trimmed around "update", so a tab in front makes it a file name. Switches are
  // matched in lower case only, even inside a name as in "seite-nohtml.htm", and just the first of
  // two equal ones is removed. Spaces go only beside a removed switch, which is why "  x  " keeps
  // its own. Of the quotes in "a"b" the inner one stays.
  const Case cases[] = {
      {"", false, false, false, ""},
      {"update", true, false, false, "update"},
      {"UPDATE", true, false, false, "UPDATE"},
      {"  UpDate  ", true, false, false, "  UpDate  "},
      {"\tupdate", false, false, false, "\tupdate"},
      {"update now", false, false, false, "update now"},
      {"update -nohtml", false, true, false, "update"},
      {"-nohtml seite.htm", false, true, false, "seite.htm"},
      {"seite.htm -nohtml", false, true, false, "seite.htm"},
      {"-nonumber -nohtml x.htm", false, true, true, "x.htm"},
      {"a -nohtml b", false, true, false, "ab"},
      {"seite-nohtml.htm", false, true, false, "seite.htm"},
      {"-NOHTML x.htm", false, false, false, "-NOHTML x.htm"},
      {"-nohtml -nohtml x", false, true, false, "-nohtml x"},
      {"\"mein text.htm\" -nonumber", false, false, true, "mein text.htm"},
      {"\"x.htm", false, false, false, "x.htm"},
      {"x.htm\"", false, false, false, "x.htm"},
      {"\"a\"b\"", false, false, false, "a\"b"},
      {"-nohtml", false, true, false, ""},
      {"\"", false, false, false, ""},
      {"  x  ", false, false, false, "  x  "},
  };
  for (const Case& c : cases) {
    // Both functions read the same text independently, so "update" is an update request and also
    // comes out as an input path; a caller has to ask for the update first.
    EXPECT_EQ(is_update_request(c.arguments), c.update) << c.arguments;
    const RunOptions o = parse_command_line(c.arguments);
    EXPECT_EQ(o.nohtml, c.nohtml) << c.arguments;
    EXPECT_EQ(o.nonumber, c.nonumber) << c.arguments;
    EXPECT_EQ(o.input_path, c.input_path) << c.arguments;
  }
}

TEST(CommandLine, HelpAndVersionOnlyAsTheWholeArgumentText) {
  // The comparison is exact: a space before or after, another letter case or a further argument
  // turns each request into none.
  const std::pair<std::string, InfoRequest> cases[] = {
      {"--help", InfoRequest::help},
      {"-h", InfoRequest::help},
      {"--version", InfoRequest::version},
      {" --help", InfoRequest::none},
      {"--help x", InfoRequest::none},
      {"-H", InfoRequest::none},
      {"--HELP", InfoRequest::none},
      {"x.txt -h", InfoRequest::none},
      {"", InfoRequest::none},
      {"--version ", InfoRequest::none},
  };
  for (const auto& [arguments, request] : cases) {
    EXPECT_EQ(info_request(arguments), request) << arguments;
  }
}

}  // namespace
}  // namespace driver
