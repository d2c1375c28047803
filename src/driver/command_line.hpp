// The argument text and what it asks for: the update check, or an analysis with its options.
#pragma once

#include <string>

namespace driver {

struct RunOptions {
  bool nohtml = false;
  bool nonumber = false;
  bool idn = false;
  std::string input_path;
};

// The arguments after the program's name, joined by single spaces.
std::string argument_text(int argc, const char* const* argv);
enum class InfoRequest { none, help, version };

// "--help" or "-h" ask for the usage, "--version" for the version: the whole argument text and
// nothing else.
InfoRequest info_request(const std::string& arguments);
// The word "update" in any letter case, with nothing but spaces around it.
bool is_update_request(const std::string& arguments);
// Removes the first "-nohtml", the first "-nonumber" and the first "-idn" wherever they stand,
// with the spaces beside them, then one double quote at each end; the rest is the input file's
// name.
RunOptions parse_command_line(const std::string& arguments);

}  // namespace driver
