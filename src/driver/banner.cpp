/*
 * Builds and prints the program's banner, a box of 76 columns, and the line with the elapsed time.
 */
#include "driver/banner.hpp"

#include <cmath>

#include "driver/run_clock.hpp"
#include "driver/settings.hpp"
#include "text/console.hpp"
#include "text/text.hpp"

namespace driver {

std::string banner_line_3(std::string_view credit, std::string_view version) {
  // Only the version's length is evened out, so the width also hangs on the credit: with one of 15
  // characters the line is 2 + 15 + 8 + 15 + 35 + 1 = 76 wide.
  return "# " + std::string(credit) + "Version " + std::string(version) + " - 2006 June 20" +
         text::spaces(35 - static_cast<int64_t>(version.size())) + "#";
}

std::string banner_line_4(std::string_view web_address) {
  std::string line = "# URL: " + std::string(web_address);
  // Fills up to column 75 and closes with "#" in column 76. A longer address gets no padding and
  // pushes the "#" outwards.
  return line + text::spaces(75 - static_cast<int64_t>(line.size())) + "#";
}

void print_banner() {
  const std::string frame(76, '#');
  text::console_print("", true);
  text::console_print(frame, true);
  text::console_print(
      "# Sprachsieb sucht sich alle Woerter aus einer gegebenen Datei heraus.     #", true);
  text::console_print(banner_line_3(CREDIT_TEXT, PROGRAM_VERSION), true);
  text::console_print(banner_line_4(WEB_PAGE_ADDRESS), true);
  text::console_print(
      "# Benutzung: sprachsieb.exe [update]|Dateiname [-nohtml] [-nonumber]       #", true);
  text::console_print(frame, true);
  text::console_print("", true);
}

double elapsed_whole_seconds(double run_start, double now) {
  // 2.5 seconds become floor(3.0) = 3, and 2.49 become floor(2.99) = 2.
  return std::floor(now - run_start + 0.5);
}

void print_elapsed_time(double run_start) {
  text::console_print("Es wurden", false);
  text::print_number(elapsed_whole_seconds(run_start, clock_seconds()));
  text::console_print(" Sekunden benoetigt", true);
}

}  // namespace driver
