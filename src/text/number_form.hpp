// The number form of printed numbers: one space (or "-" for negative values), then the digits.
#pragma once

#include <cstdint>
#include <string>

namespace text {

std::string number_form(int64_t value);
// Whole values below 10^16 print as their plain digits; the run only prints such values.
std::string number_form(double value);

}  // namespace text
