#include "update/update_check.hpp"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <csignal>

namespace driver {
namespace {

// A wait status as the command processor's end gives it.
int exited(int code) {
  return code << 8;
}

TEST(UpdateCheck, DownloadFailureNamesTheStatusAndTheCopy) {
  ASSERT_TRUE(WIFEXITED(exited(3)) && WEXITSTATUS(exited(3)) == 3);
  const std::string lead = "\"woerter.version\" konnte nicht geladen werden: ";
  struct Case {
    int status;
    bool copy;
    std::string text;  // empty: no failure
  };
  const Case cases[] = {
      {exited(0), true, ""},
      {exited(0), false, ""},
      {exited(1), true,
       lead + "fernlader.exe endete mit Status 1; die Antwort beruht auf einer frueheren Kopie"},
      {exited(2), false, lead + "fernlader.exe endete mit Status 2; es gibt keine fruehere Kopie"},
      {exited(127), false,
       lead + "fernlader.exe konnte nicht gestartet werden (Status 127); es gibt keine fruehere "
              "Kopie"},
      {exited(126), false,
       lead + "fernlader.exe konnte nicht gestartet werden (Status 126); es gibt keine fruehere "
              "Kopie"},
      {-1, false,
       lead + "fernlader.exe konnte nicht gestartet werden; es gibt keine fruehere Kopie"},
      {SIGKILL, false,
       lead + "fernlader.exe wurde durch Signal 9 beendet; es gibt keine fruehere Kopie"},
  };
  for (const Case& c : cases) {
    const std::optional<std::string> text = download_failure({c.status, c.copy, std::nullopt});
    EXPECT_EQ(text.value_or(""), c.text) << c.status;
    EXPECT_EQ(text.has_value(), !c.text.empty()) << c.status;
  }
}

TEST(UpdateCheck, DownloadProgramIsLookedForInAbsoluteDirectoriesOnly) {
  const std::string own = "/opt/s/bin:/opt/s/bin/../libexec/sprachsieb";
  struct Case {
    const char* path;  // nullptr: unset
    std::string search;
  };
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
}  // namespace driver
