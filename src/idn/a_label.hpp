// The ASCII form of a name under IDNA2008, as the registry stores it: "xn--mller-kva" for
// "müller".
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace idn {

// The A-label of `name` (UTF-8), when IDNA2008 allows the name and its A-label has at most 63
// bytes; nothing otherwise, also when libidn2 cannot be loaded (idn2_library.hpp), which a run
// with -idn checks before it begins.
std::optional<std::string> a_label(std::string_view name);

}  // namespace idn
