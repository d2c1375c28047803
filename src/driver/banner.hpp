// The banner framed by empty lines, and the closing line with the elapsed seconds.
#pragma once

#include <string>
#include <string_view>

namespace driver {

std::string banner_line_3(std::string_view credit, std::string_view version);
std::string banner_line_4(std::string_view web_address);
void print_banner();
// Whole seconds since `run_start`, halves rounded up.
double elapsed_whole_seconds(double run_start, double now);
void print_elapsed_time(double run_start);

}  // namespace driver
