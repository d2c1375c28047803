// The update check: the download program fetches the version file, whose first item is compared
// as a text with the program's version.
#pragma once

#include <string>
#include <string_view>

namespace driver {

inline constexpr const char* VERSION_FILE = "woerter.version";

std::string download_command();
// The eight lines of the notice of a newer version, each 51 characters.
std::string update_notice(std::string_view fetched, std::string_view web_address);
// Prints "Check update", runs the download program, prints "..." and the answer.
void check_for_update();

}  // namespace driver
