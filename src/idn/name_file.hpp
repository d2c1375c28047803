// woerter.idn: one line for each counted name, the most frequent first, then by the name's
// UTF-8 bytes: the count as woerter.anzahl writes it, a space, the name, a space, its A-label.
// It replaces the earlier file whole, and only once it is complete.
#pragma once

#include <optional>

#include "idn/name_table.hpp"
#include "text/file_failure.hpp"

namespace idn {

inline constexpr const char* NAME_FILE = "woerter.idn";

// Returns why the file could not be written; the earlier file then stays as it was.
std::optional<text::FileFailure> write_name_file(const NameTable& table);

}  // namespace idn
