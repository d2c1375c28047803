// parse_command_line and is_update_request on arbitrary argument texts.
#include <cstdlib>
#include <string>

#include "driver/command_line.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // An argument text never holds 0x00: the platform's arguments end there.
  std::string arguments(reinterpret_cast<const char*>(data), size);
  arguments = arguments.substr(0, arguments.find('\0'));
  const bool update = driver::is_update_request(arguments);
  const driver::RunOptions o = driver::parse_command_line(arguments);
  if (update && arguments.find_first_not_of(" UPDATEupdate") != std::string::npos) std::abort();
  if (o.input_path.size() > arguments.size()) std::abort();
  if (!o.nohtml && arguments.find("-nohtml") != std::string::npos) std::abort();
  if (!o.nonumber && arguments.find("-nonumber") != std::string::npos) std::abort();
  return 0;
}
