/*
 * Pins the wording that users see: first the reasons alone, code by code, then whole sentences for
 * a read and a write.
 */
#include "text/file_failure.hpp"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>

namespace text {
namespace {

TEST(FileFailure, CommonReasonsInGermanOthersInTheSystemsWords) {
  // EIO and EROFS have no case of their own; their expected text comes from strerror() at run
  // time, so the test does not depend on the system's wording.
  const std::pair<int, std::string> reasons[] = {
      {ENOENT, "nicht gefunden"},
      {EACCES, "keine Berechtigung"},
      {EPERM, "keine Berechtigung"},
      {EISDIR, "ist ein Verzeichnis"},
      {ENOSPC, "kein Platz mehr auf dem Datentraeger"},
      {EDQUOT, "kein Platz mehr auf dem Datentraeger"},
      {NOT_A_REGULAR_FILE, "ist keine gewoehnliche Datei"},
      {SYMBOLIC_LINK, "ist ein symbolischer Verweis"},
      {EIO, std::strerror(EIO)},
      {EROFS, std::strerror(EROFS)},
  };
  // The code is streamed so that a failure tells which row broke.
  for (const auto& [error, reason] : reasons) EXPECT_EQ(failure_reason(error), reason) << error;
}

TEST(FileFailure, TextNamesTheFileInQuotesAndWhatFailed) {
  EXPECT_EQ(failure_text({"haus.tx", FileAction::read, ENOENT}),
            "\"haus.tx\" kann nicht gelesen werden: nicht gefunden");
  EXPECT_EQ(failure_text({"woerter.liste", FileAction::write, EISDIR}),
            "\"woerter.liste\" kann nicht geschrieben werden: ist ein Verzeichnis");
}

}  // namespace
}  // namespace text
