// The update check: the download program fetches the version file, whose first item is compared
// as a text with the program's version.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "text/file_failure.hpp"

namespace update {

inline constexpr const char* VERSION_FILE = "woerter.version";

// What the check compares and where it looks: the build's settings, which the caller holds.
struct Release {
  std::string_view program_version;
  std::string_view version_file_address;
  std::string_view web_page_address;
};

std::string download_command(std::string_view version_file_address);
// The eight lines of the notice of a newer version, each 51 characters.
std::string update_notice(std::string_view fetched, std::string_view web_address);
struct DownloadResult {
  int system_status = 0;            // as std::system gave it
  bool version_file_there = false;  // after the download, whatever it did
  // Set when woerter.version is there but could not be read (a FIFO, a directory, no right).
  std::optional<text::FileFailure> read_failure;
};

// Why the version file could not be loaded (for "sprachsieb: "), nothing when the download
// program ended with status 0.
std::optional<std::string> download_failure(const DownloadResult& result);

// Prints "Check update", runs the download program, prints "..." and the answer, which comes
// from whatever woerter.version then holds.
DownloadResult check_for_update(const Release& release);

}  // namespace update
