// libidn2, loaded when a run first asks for it: only a run with -idn needs it, and loading it
// with the library it needs takes much of the start of a short run that does not.
#pragma once

#include <idn2.h>

#include <optional>
#include <string>

namespace idn {

inline constexpr const char* IDN2_SONAME = "libidn2.so.0";

struct Idn2Library {
  decltype(&idn2_to_ascii_8z) to_ascii_8z;
  decltype(&idn2_free) free;
};

// The functions of the library `soname`, or why they cannot be had in `error`.
std::optional<Idn2Library> load_idn2(const char* soname, std::string& error);

// IDN2_SONAME's functions, loaded by the first call (on any thread) and kept for the run; null
// when it cannot be loaded.
const Idn2Library* idn2_library();
// Why idn2_library() is null, as the run tells it.
std::string idn2_missing_text();

}  // namespace idn
