/*
 * Checks the built search path against literal PATH values, without touching the environment: the
 * program's two directories lead each result, and only absolute entries follow.
 */
#include "update/download_search.hpp"

#include <gtest/gtest.h>

namespace update {
namespace {

TEST(DownloadSearch, DownloadProgramIsLookedForInAbsoluteDirectoriesOnly) {
  const std::string own = "/opt/s/bin:/opt/s/bin/../libexec/sprachsieb";
  struct Case {
    const char* path;  // nullptr: unset
    std::string search;
  };
  // ":" has entries but none absolute, so nothing follows the own directories; only an empty or
  // unset path brings the standard ones.
  const Case cases[] = {
      {"/usr/bin:/bin", own + ":/usr/bin:/bin"},
      {"/usr/bin:", own + ":/usr/bin"},
      {":/usr/bin", own + ":/usr/bin"},
      {"/usr/bin::/bin", own + ":/usr/bin:/bin"},
      {".:bin:./x:/sbin", own + ":/sbin"},
      {":", own},
      {"", own + ":/usr/local/bin:/usr/bin:/bin"},
      {nullptr, own + ":/usr/local/bin:/usr/bin:/bin"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(download_search_path("/opt/s/bin", c.path), c.search) << (c.path ? c.path : "unset");
  }
}

}  // namespace
}  // namespace update
