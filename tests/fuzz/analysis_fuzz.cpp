// The whole analysis on an arbitrary input and forbidden list. The first byte picks the switches;
// the rest up to the first 0xFF byte is woerter.nicht, the remainder the input. The analysis
// runs on one thread reading whole lines, on one thread reading lines in small pieces, and on
// three workers with small blocks and a small table, and each run must write the files of the
// one before it (the last those of a one-thread run with the same table).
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
  driver::AnalysisSettings one;
  one.workers = 1;
  driver::run_analysis(arguments, one);
  std::string whole;
  for (const char* name : WRITTEN) whole += file_bytes(name) + '\0';
  // Small read buffers, and long lines from 32 bytes on, so that lines come in pieces.
  driver::AnalysisSettings small = one;
  small.sizes = {64 + static_cast<size_t>(flags >> 2), 32};
  driver::run_analysis(arguments, small);
  std::string pieces;
  for (const char* name : WRITTEN) pieces += file_bytes(name) + '\0';
  if (whole != pieces) std::abort();
  // A full table too, so that its warning and the words it leaves out are compared.
  small.table_capacity = 1 + (flags >> 4);
  driver::run_analysis(arguments, small);
  std::string full;
  for (const char* name : WRITTEN) full += file_bytes(name) + '\0';
  driver::AnalysisSettings workers = small;
  workers.workers = 3;
  workers.block = 1 + (flags >> 3);
  driver::run_analysis(arguments, workers);
  std::string parallel;
  for (const char* name : WRITTEN) parallel += file_bytes(name) + '\0';
  if (full != parallel) std::abort();
  return 0;
}
