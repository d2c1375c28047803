// Shared by the fuzz targets: a private working directory and a silent console.
#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "temp_dir.hpp"

namespace fuzz {

inline void enter_private_directory() {
  static bool entered = false;
  if (entered) return;
  entered = true;
  // A directory that cannot be made ends the run (an exception out of here aborts it).
  const std::string dir = test_support::make_temp_dir("sprachsieb-fuzz");
  if (::chdir(dir.c_str()) != 0) std::abort();
  const int null = ::open("/dev/null", O_WRONLY);
  ::dup2(null, STDOUT_FILENO);
}

inline void write_file(const std::string& name, const uint8_t* data, size_t size) {
  std::ofstream out(name, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

}  // namespace fuzz
