// The failures of one run. Each is told on standard error in one line that begins with
// "sprachsieb: ", at most once for each file; the run goes on, and its exit status says at the
// end whether anything failed. Standard output is never touched here.
#pragma once

#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "text/file_failure.hpp"

namespace driver {

// The exit statuses of a run.
inline constexpr int EXIT_SUCCEEDED = 0;
inline constexpr int EXIT_FAILED = 1;
inline constexpr int EXIT_USAGE = 2;

class Failures {
 public:
  // Tells `message` ("sprachsieb: " is put before it) and counts the run as failed.
  void report(std::string_view message);
  // Tells the failure of a file, unless one of the same file has been told already.
  void report(const std::optional<text::FileFailure>& failure);
  bool any() const { return failed_; }

 private:
  bool failed_ = false;
  std::set<std::string> files_told_;
};

}  // namespace driver
