// read_first_item on arbitrary files: at most 1024 characters, never a line end in it.
#include <cstdlib>
#include <string>

#include "fuzz_support.hpp"
#include "update/first_item.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::enter_private_directory();
  fuzz::write_file("woerter.version", data, size);
  int error = 0;
  const std::string item = update::read_first_item("woerter.version", error);
  if (item.size() > 1024) std::abort();
  if (item.find_first_of(std::string("\r\n\0\"", 4)) != std::string::npos) std::abort();
  return 0;
}
