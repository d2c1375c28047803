// The console: standard output and standard error, written as raw bytes. Every call's bytes have
// been handed to the descriptor when it returns; a console that cannot be written is ignored.
#pragma once

#include <cstdint>
#include <string_view>

namespace text {

// Puts /dev/null on standard input, output and error where they are closed, so that no file the
// run opens takes their place and receives console bytes. On standard input it is open for
// writing only, so that reading a closed standard input still fails.
void guard_standard_descriptors();

// Writes `t`, then the single byte 0x0A when `line_end` is set.
void console_print(std::string_view t, bool line_end);
// Prints "." for every multiple of 100 above `before` up to `now` (counts from 0 on), all in one
// write: a step of the run can pass many hundreds of items.
void progress_dot(int64_t before, int64_t now);
void print_number(int64_t value);
void print_number(double value);

// Writes `line` and 0x0A to standard error, in one write where the descriptor takes it whole.
void print_error_line(std::string_view line);

}  // namespace text
