// Reads the file to analyse once and hands the prepared text to the caller piece by piece, so
// that no more than one read block (or one longer line) is held in memory. The whole prepared
// text is the pieces joined by one space each. With markup removal a piece is one prepared line;
// without it a piece is the lines that stand whole in the read block, each as cut_line_end
// leaves it (which converts to the same words) and followed by a space, or one line.
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>

#include "driver/command_line.hpp"

namespace intake {

using PreparedLineSink = std::function<void(std::string_view prepared_piece)>;

// Prints the file's name, "Einlesen", a dot per 100 lines and the line count; returns the count.
int64_t read_input_text(const driver::RunOptions& options, const PreparedLineSink& on_line);

}  // namespace intake
