// The whole analysis on an arbitrary input and forbidden list. The first byte picks the switches;
// the rest up to the first 0xFF byte is woerter.nicht, the remainder the input. The analysis
// runs twice, reading whole lines and reading lines in small pieces, and both runs must write
// the same files.
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "driver/run.hpp"
#include "fuzz_support.hpp"

namespace {

std::string file_bytes(const char* name) {
  std::ifstream in(name, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

constexpr const char* WRITTEN[] = {"woerter.anzahl", "woerter.liste", "woerter.laenge",
                                   "woerter.sonderzeichen"};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::enter_private_directory();
  if (size == 0) return 0;
  const uint8_t flags = data[0];
  const uint8_t* rest = data + 1;
  const size_t rest_size = size - 1;
  const void* split = std::memchr(rest, 0xFF, rest_size);
  const size_t forbidden_size =
      split == nullptr ? 0 : static_cast<size_t>(static_cast<const uint8_t*>(split) - rest);
  const size_t input_at = split == nullptr ? 0 : forbidden_size + 1;
  fuzz::write_file("woerter.nicht", rest, forbidden_size);
  fuzz::write_file("eingabe.txt", rest + input_at, rest_size - input_at);
  std::string arguments = "eingabe.txt";
  if (flags & 1) arguments += " -nohtml";
  if (flags & 2) arguments = "-nonumber " + arguments;
  driver::run_analysis(arguments);
  std::string whole;
  for (const char* name : WRITTEN) whole += file_bytes(name) + '\0';
  // Small read blocks, and long lines from 32 bytes on, so that lines come in pieces.
  driver::run_analysis(arguments, {{64 + static_cast<size_t>(flags >> 2), 32}});
  std::string pieces;
  for (const char* name : WRITTEN) pieces += file_bytes(name) + '\0';
  if (whole != pieces) std::abort();
  return 0;
}
