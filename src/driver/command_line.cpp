/*
 * Joins the program's arguments into one text and reads requests and options out of it. Switches
 * are cut out of that text wherever they are found, and what remains is the file name, which may
 * hold spaces.
 */
#include "driver/command_line.hpp"

#include <string_view>

#include "text/text.hpp"

namespace driver {

namespace {

bool take_switch(std::string& t, std::string_view name) {
  const int64_t p = text::find_from(1, t, name);
  // Positions in the text count from 1, so anything below 1 means not found.
  if (p < 1) return false;
  const auto length = static_cast<int64_t>(name.size());
  // The two sides are joined without a space: "a -nohtml b" becomes "ab".
  t = text::trim_right(text::left(t, p - 1)) + text::trim_left(text::mid(t, p + length));
  return true;
}

}  // namespace

std::string argument_text(int argc, const char* const* argv) {
  std::string t;
  for (int i = 1; i < argc; ++i) {
    if (i > 1) t += ' ';
    t += argv[i];
  }
  return t;
}

InfoRequest info_request(const std::string& arguments) {
  if (arguments == "--help" || arguments == "-h") return InfoRequest::help;
  if (arguments == "--version") return InfoRequest::version;
  return InfoRequest::none;
}

bool is_update_request(const std::string& arguments) {
  return text::compare_text(text::lower_ascii(text::trim_spaces(arguments)), "update") == 0;
}

RunOptions parse_command_line(const std::string& arguments) {
  RunOptions options;
  std::string t = arguments;
  options.nohtml = take_switch(t, "-nohtml");
  options.nonumber = take_switch(t, "-nonumber");
  options.idn = take_switch(t, "-idn");
  // The quotes come after the switches, since in "x.htm" -nonumber the closing quote is at the end
  // only once the switch is gone. A lone quote is removed here, and the next line then finds
  // nothing.
  if (text::left(t, 1) == "\"") t = text::mid(t, 2);
  if (text::right(t, 1) == "\"") t = text::left(t, static_cast<int64_t>(t.size()) - 1);
  options.input_path = t;
  return options;
}

}  // namespace driver
