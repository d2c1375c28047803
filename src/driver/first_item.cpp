/*
 * Reads a file byte by byte until its first item is complete; a file that cannot be opened gives
 * the same empty string as an empty item.
 */
#include "driver/first_item.hpp"

#include <cstdio>

namespace driver {

namespace {

constexpr size_t MAX_ITEM = 1024;

}  // namespace

std::string read_first_item(const std::string& path) {
  std::string item;
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) return item;
  int c = std::getc(file);
  while (c == ' ' || c == '\t' || c == '\r' || c == '\n') c = std::getc(file);
  bool quoting = false;
  for (; c != EOF && c != '\0' && item.size() < MAX_ITEM; c = std::getc(file)) {
    // Blanks are dropped only while the item is empty, so trailing ones stay: "a, b" in quotes
    // gives a, b without them.
    if (c == ' ' || c == '\t') {
      if (!item.empty()) item += static_cast<char>(c);
    } else if (c == ',') {
      if (!quoting) break;
      item += ',';
    } else if (c == '\n' || c == '\r') {
      break;
    } else if (c == '"') {
      if (quoting) break;
      quoting = true;
    } else {
      item += static_cast<char>(c);
    }
  }
  std::fclose(file);
  return item;
}

}  // namespace driver
