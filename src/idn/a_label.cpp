#include "idn/a_label.hpp"

#include "idn/idn2_library.hpp"

namespace idn {

namespace {

constexpr size_t MAX_LABEL_BYTES = 63;

}  // namespace

std::optional<std::string> a_label(std::string_view name) {
  const Idn2Library* idn2 = idn2_library();
  if (idn2 == nullptr) return std::nullopt;
  const std::string terminated(name);
  char* ascii = nullptr;
  // Without TR46: the name is taken as it is, not mapped first.
  const int rc = idn2->to_ascii_8z(terminated.c_str(), &ascii, IDN2_NFC_INPUT | IDN2_NO_TR46);
  std::optional<std::string> label;
  if (rc == IDN2_OK && ascii != nullptr) {
    std::string_view result(ascii);
    if (result.size() <= MAX_LABEL_BYTES) label.emplace(result);
  }
  idn2->free(ascii);
  return label;
}

}  // namespace idn
