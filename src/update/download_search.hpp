// Where the command processor looks for the download program: beside this program in the build
// tree and in ../libexec/sprachsieb of an installation first.
#pragma once

#include <string>

namespace update {

// The PATH the command processor gets to find the download program: the directory of this
// program, then its ../libexec/sprachsieb, then the absolute directories of `path` (the
// standard ones when it is unset or empty). An empty or relative entry would name the working
// directory, where anyone may have put a program of that name: such entries are left out.
std::string download_search_path(const std::string& own_directory, const char* path);
// Sets PATH to download_search_path of this program's directory; leaves it when that directory
// cannot be found.
void set_download_search_path();

}  // namespace update
