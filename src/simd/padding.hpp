// The sizes every vector loop of the program shares. Loops read the text a window at a time and
// never stop short of the end, so a buffer that is handed to them keeps PADDING readable (and,
// where it is written, writable) bytes after its data.
#pragma once

#include <cstddef>

namespace simd {

// The bytes a window operation reads and reports on, one bit of a uint64_t per byte.
inline constexpr size_t WINDOW_SIZE = 64;

// The bytes after the data that a window loop may read: a window that starts at the last byte
// of the data reads WINDOW_SIZE - 1 bytes past it.
inline constexpr size_t PADDING = 64;

static_assert(PADDING >= WINDOW_SIZE, "a window starting at the data's last byte stays inside");

}  // namespace simd
