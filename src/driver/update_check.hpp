// The update check: the download program fetches the version file, whose first item is compared
// as a text with the program's version.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace driver {

inline constexpr const char* VERSION_FILE = "woerter.version";

std::string download_command();
// The eight lines of the notice of a newer version, each 51 characters.
std::string update_notice(std::string_view fetched, std::string_view web_address);
struct DownloadResult {
  int system_status = 0;            // as std::system gave it
  bool version_file_there = false;  // after the download, whatever it did
};

// Why the version file could not be loaded (for "sprachsieb: "), nothing when the download
// program ended with status 0.
std::optional<std::string> download_failure(const DownloadResult& result);

// Prints "Check update", runs the download program, prints "..." and the answer, which comes
// from whatever woerter.version then holds.
DownloadResult check_for_update();

}  // namespace driver
