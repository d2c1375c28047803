#include "intake/text_reading.hpp"

#include <string_view>
#include <vector>

#include "intake/input_file.hpp"
#include "intake/utf8_detection.hpp"

namespace intake {

TextReading decide_reading(const std::string& path) {
  InputFile file;
  if (!file.open(path)) return TextReading::bytes;
  std::vector<char> block(1 << 20);
  Utf8Check check;
  for (;;) {
    const size_t n = file.read(block.data(), block.size());
    if (n == 0 || !feed_utf8(check, std::string_view(block.data(), n))) break;
  }
  return is_utf8(check) ? TextReading::utf8 : TextReading::bytes;
}

}  // namespace intake
