#include "intake/read_input_text.hpp"

#include <string>

#include "intake/line_preparation.hpp"
#include "intake/line_reader.hpp"
#include "text/console.hpp"
#include "text/text.hpp"

namespace intake {

int64_t read_input_text(const driver::RunOptions& options, const PreparedLineSink& on_line) {
  int64_t line_count = 0;
  text::console_print("Zu analysierende Datei: " + options.input_path, true);
  LineReader reader;
  reader.open(options.input_path);
  text::console_print("Einlesen", false);
  MarkupState markup;
  std::string prepared;
  std::string scratch;
  while (!reader.at_end()) {
    // Without markup removal, lines go on many at a time: those that stand whole in the next
    // 16 KiB of the buffer, a piece that stays in the processor's caches while it is examined.
    const std::span<char> lines =
        options.nohtml ? std::span<char>() : reader.read_whole_lines(1 << 14);
    if (!lines.empty()) {
      const int64_t whole = cut_lines(lines);
      on_line(std::string_view(lines.data(), lines.size()));
      for (int64_t dot = (line_count / 100 + 1) * 100; dot <= line_count + whole; dot += 100) {
        text::progress_dot(dot);
      }
      line_count += whole;
      continue;
    }
    const std::string_view line = reader.read_line();
    if (options.nohtml) {
      prepare_line(line, true, markup, prepared, scratch);
      on_line(prepared);
    } else {
      on_line(cut_line_end(line));
    }
    ++line_count;
    text::progress_dot(line_count);
  }
  reader.close();
  text::console_print(text::trim_spaces(text::int_text(line_count)) + " Zeilen ", true);
  return line_count;
}

}  // namespace intake
