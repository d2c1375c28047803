/*
 * Checks the message that download_failure makes from a command's wait status and from whether an
 * earlier copy exists. The first test ties the hand-built statuses to what std::system really
 * returns, so the table of the second can use them without running a command for each row.
 */
#include "update/update_check.hpp"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>

namespace update {
namespace {

// A wait status as the command processor's end gives it.
int exited(int code) {
  // The exit code stands above the low eight bits, which stay zero for a normal exit: exited(3) is
  // 768.
  return code << 8;
}

// The statuses of the table below are those of real ends of the command processor.
TEST(UpdateCheck, StatusesAreThoseOfTheCommandProcessor) {
  EXPECT_EQ(std::system("exit 3"), exited(3));
  EXPECT_EQ(std::system("exit 127"), exited(127));
  // $$ is the shell's own process, so the shell itself dies and the status is the bare signal
  // number, unshifted.
  EXPECT_EQ(std::system("kill -KILL $$"), SIGKILL);
}

TEST(UpdateCheck, DownloadFailureNamesTheStatusAndTheCopy) {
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
    // Tested apart from the text, since value_or would let an empty message pass for no failure.
    EXPECT_EQ(text.has_value(), !c.text.empty()) << c.status;
  }
}

}  // namespace
}  // namespace update
