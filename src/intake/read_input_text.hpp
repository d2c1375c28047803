// Reads the file to analyse once, line by line, and hands each prepared line to the caller, so
// that no more than one line is held in memory. The lines of the whole prepared text are these
// lines joined by one space each. Without markup removal a line is handed on as cut_line_end
// leaves it, which converts to the same words.
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>

#include "driver/command_line.hpp"

namespace intake {

using PreparedLineSink = std::function<void(std::string_view prepared_line)>;

// Prints the file's name, "Einlesen", a dot per 100 lines and the line count; returns the count.
int64_t read_input_text(const driver::RunOptions& options, const PreparedLineSink& on_line);

}  // namespace intake
