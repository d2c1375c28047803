// The tests' temporary directories: each a new one of its own, which no other run can know in
// advance, under the system's temporary directory.
#pragma once

#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <system_error>

namespace test_support {

// Makes a new directory named `prefix`, a hyphen and random letters; throws when it cannot.
inline std::string make_temp_dir(const std::string& prefix) {
  std::string pattern = (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string();
  if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  return pattern;
}

// A temporary directory that goes with everything in it when the TempDir goes, even when a test
// has taken its rights away.
struct TempDir {
  explicit TempDir(const std::string& prefix = "sprachsieb-test") : path(make_temp_dir(prefix)) {}
  ~TempDir() {
    std::error_code ignored;
    ::chmod(path.c_str(), 0700);
    std::filesystem::remove_all(path, ignored);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  std::filesystem::path path;
};

}  // namespace test_support
