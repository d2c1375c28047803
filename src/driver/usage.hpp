// The texts that --help, --version and a missing file name show.
#pragma once

#include <string>

namespace driver {

// The usage for --help and -h: synopsis, switches, update, files, exit statuses.
std::string usage_text();
// The program's name and version, for --version.
std::string version_text();
// The standard-error line (without "sprachsieb: ") of an analysis without a file name.
std::string missing_name_text();

}  // namespace driver
