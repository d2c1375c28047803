// The run: banner, then the update check or the analysis with its phases in their fixed order,
// then the elapsed time. Always ends with exit status 0.
#pragma once

#include <string>

namespace driver {

int run(const std::string& arguments);
void run_analysis(const std::string& arguments);

}  // namespace driver
