// Whole analysis runs, compared byte for byte with what the rules give.
#include <gtest/gtest.h>

#include "harness.hpp"

namespace e2e {
namespace {

const std::string HAUS = crlf({"Das Haus am See.", "Haus-Boot im See, See-Haus!", "<p>Hausboot</p>"});

std::string haus_console() {
  return banner() + "0 verbotene Domains eingelesen.\n" +
         "Zu analysierende Datei: haus.txt\n" + "Einlesen3 Zeilen \n" +
         "0 Extrazeichen gewandelt.\n" + "6 Woerter gefunden.\n" +
         "Sortieren\nSortieren\nSortieren\n" + elapsed_line();
}

TEST(AnalysisRun, WorkedExampleWithAndWithoutMarkupRemoval) {
  for (const bool nohtml : {true, false}) {
    Workdir dir;
    dir.write("haus.txt", HAUS);
    const std::vector<std::string> args =
        nohtml ? std::vector<std::string>{"haus.txt", "-nohtml"} : std::vector<std::string>{"haus.txt"};
    const RunResult r = run_program(dir, args);
    EXPECT_EQ(r.exit_status, 0);
    EXPECT_EQ(normalise_elapsed(r.out), haus_console());
    const std::map<std::string, std::string> expected = {
        {"haus.txt", HAUS},
        {"woerter.nicht", ""},
        {"woerter.sonderzeichen", crlf({"Sonderzeichen, die nicht benutzt wurden:"})},
        {"woerter.anzahl",
         crlf({" 2 hausboot", " 2 see", " 1 haus", " 1 das", " 1 haus-boot", " 1 seehaus"})},
        {"woerter.liste", crlf({"das", "haus", "haus-boot", "hausboot", "see", "seehaus"})},
        {"woerter.laenge", crlf({"haus-boot", "hausboot", "seehaus", "haus", "das", "see"})},
    };
    EXPECT_EQ(dir.files(), expected) << "nohtml " << nohtml;
  }
}

}  // namespace
}  // namespace e2e
