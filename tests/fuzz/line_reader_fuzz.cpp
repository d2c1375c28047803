// LineReader on arbitrary bytes: no line holds LF, the number of lines follows the line ends,
// and data without CR and 0x00 comes back whole when the lines are joined again.
#include <cstdlib>
#include <string>
#include <vector>

#include "fuzz_support.hpp"
#include "intake/line_reader.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::enter_private_directory();
  fuzz::write_file("daten", data, size);
  std::string bytes(reinterpret_cast<const char*>(data), size);
  const size_t stop = bytes.find('\x1a');
  if (stop != std::string::npos) bytes.resize(stop);

  intake::LineReader reader;
  reader.open("daten");
  std::vector<std::string> lines;
  while (!reader.at_end()) lines.emplace_back(reader.read_line());
  size_t line_ends = 0;
  for (char c : bytes) line_ends += c == '\n';
  const bool open_last = !bytes.empty() && bytes.back() != '\n';
  if (lines.size() != line_ends + (open_last ? 1 : 0)) std::abort();
  std::string joined;
  for (const std::string& line : lines) {
    if (line.find('\n') != std::string::npos) std::abort();
    joined += line + "\n";
  }
  if (bytes.find('\r') == std::string::npos && bytes.find('\0') == std::string::npos) {
    if (open_last) joined.pop_back();
    if (joined != bytes) std::abort();
  }
  return 0;
}
