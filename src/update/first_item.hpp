// The first item of a text file, as the update check reads the version file: leading blanks
// and line ends skipped, ended by a comma (outside quotes), a line end, a closing quote, a 0x00
// byte, the file's end or the 1024th kept character.
//
// The file is opened as every side file is: without waiting (a FIFO never blocks the run) and
// read only when it is a regular file.
#pragma once

#include <string>

namespace update {

// `error` is set to 0, or to why nothing could be read (an errno value, or
// text::NOT_A_REGULAR_FILE for a FIFO, a device or a socket); the item is then empty.
std::string read_first_item(const std::string& path, int& error);

}  // namespace update
