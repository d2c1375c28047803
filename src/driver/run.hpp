// The run: banner, then the update check or the analysis with its phases in their fixed order,
// then the elapsed time. Always ends with exit status 0.
#pragma once

#include <string>

#include "intake/line_reader.hpp"

namespace driver {

int run(const std::string& arguments);
// `sizes`: the line reader's sizes, which a test may make small.
void run_analysis(const std::string& arguments, intake::LineReader::Sizes sizes = {});

}  // namespace driver
