// The first item of a text file, as the update check reads the version file: leading blanks
// and line ends skipped, ended by a comma (outside quotes), a line end, a closing quote, a 0x00
// byte, the file's end or the 1024th kept character.
#pragma once

#include <string>

namespace driver {

std::string read_first_item(const std::string& path);

}  // namespace driver
