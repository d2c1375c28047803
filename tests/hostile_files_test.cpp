// Side files that are not regular files: a FIFO, a directory or a symbolic link to a file outside
// the working directory in the place of each file the run reads or writes. No run waits, no
// file outside is written, and what cannot be used is a failure of that file.
#include <gtest/gtest.h>
#include <unistd.h>

#include "harness.hpp"

namespace e2e {
namespace {

const std::string LOG = "woerter.sonderzeichen";
const std::string OUTSIDE = "maus\n";  // the outside file, which a link points to

enum class Kind { fifo, directory, link };

const char* kind_name(Kind k) {
  return k == Kind::fifo ? "FIFO" : k == Kind::directory ? "directory" : "link";
}

std::string console(int forbidden, int found) {
  return banner() + std::to_string(forbidden) + " verbotene Domains eingelesen.\n" +
         "Zu analysierende Datei: t.txt\nEinlesen1 Zeilen \n0 Extrazeichen gewandelt.\n" +
         std::to_string(found) + " Woerter gefunden.\nSortieren\nSortieren\nSortieren\n" +
         elapsed_line();
}

std::map<std::string, std::string> normal_files() {
  return {{"t.txt", "Haus Maus x^y\n"},
          {"woerter.nicht", ""},
          {LOG, crlf({LOG_HEADER, "Zeichen ^ (94) im Wort \"x^y\" nicht erlaubt."})},
          {"woerter.anzahl", crlf({" 1 haus", " 1 maus"})},
          {"woerter.liste", crlf({"haus", "maus"})},
          {"woerter.laenge", crlf({"haus", "maus"})}};
}

TEST(HostileFiles, FifoDirectoryOrLinkInThePlaceOfEachSideFile) {
  const std::string side_files[] = {"woerter.nicht", LOG, "woerter.anzahl", "woerter.liste",
                                    "woerter.laenge"};
  for (const std::string& name : side_files) {
    for (const Kind kind : {Kind::fifo, Kind::directory, Kind::link}) {
      const std::string what = name + " as a " + kind_name(kind);
      Workdir outside;
      outside.write("ziel", OUTSIDE);
      const std::string target = outside.path + "/ziel";
      Workdir dir;
      dir.write("t.txt", "Haus Maus x^y\n");
      switch (kind) {
        case Kind::fifo:
          dir.make_fifo(name);
          break;
        case Kind::directory:
          dir.make_directory(name);
          break;
        case Kind::link:
          dir.make_link(name, target);
          break;
      }
      RunSettings settings;
      settings.timeout_seconds = 10;
      const RunResult r = run_program(dir, {"t.txt"}, settings);

      std::map<std::string, std::string> expected = normal_files();
      const std::string placeholder = kind == Kind::fifo        ? "<fifo>"
                                      : kind == Kind::directory ? "<dir>"
                                                                : "<link>" + target;
      std::string err;
      int forbidden = 0;
      if (name == "woerter.nicht" && kind == Kind::link) {
        // A shared list is read through its link, and never written.
        forbidden = 1;
        expected[name] = placeholder;
        expected["woerter.anzahl"] = crlf({" 1 haus"});
        expected["woerter.liste"] = crlf({"haus"});
        expected["woerter.laenge"] = crlf({"haus"});
      } else if (kind == Kind::link) {
        // A result file or the log replaces the link; the outside file stays as it was.
      } else {
        expected[name] = placeholder;
        const std::string why = kind == Kind::fifo        ? "ist keine gewoehnliche Datei"
                                : kind == Kind::directory ? "ist ein Verzeichnis"
                                                          : "ist ein symbolischer Verweis";
        err = cannot(name, name == "woerter.nicht" ? "gelesen" : "geschrieben", why);
      }
      EXPECT_EQ(r.exit_status, err.empty() ? 0 : 1) << what;  // 137: killed at the timeout
      EXPECT_EQ(r.err, err) << what;
      EXPECT_EQ(normalise_elapsed(r.out), console(forbidden, 2 - forbidden)) << what;
      EXPECT_EQ(dir.files(), expected) << what;
      EXPECT_EQ(outside.files(), (std::map<std::string, std::string>{{"ziel", OUTSIDE}})) << what;
    }
  }
}

// A hard link in the place of a file the run writes: the file is replaced, and the other name
// of the old file still holds what it held.
TEST(HostileFiles, HardLinkInThePlaceOfAWrittenFileIsReplaced) {
  for (const std::string& name :
       std::vector<std::string>{LOG, "woerter.anzahl", "woerter.liste", "woerter.laenge"}) {
    Workdir outside;
    outside.write("other.txt", OUTSIDE);
    Workdir dir;
    dir.write("t.txt", "Haus Maus x^y\n");
    ASSERT_EQ(::link((outside.path + "/other.txt").c_str(), (dir.path + "/" + name).c_str()), 0);
    const RunResult r = run_program(dir, {"t.txt"});
    EXPECT_EQ(r.exit_status, 0) << name;
    EXPECT_EQ(r.err, "") << name;
    EXPECT_EQ(dir.files(), normal_files()) << name;
    EXPECT_EQ(outside.files(), (std::map<std::string, std::string>{{"other.txt", OUTSIDE}}))
        << name;
  }
}

TEST(HostileFiles, DanglingLinkAsTheForbiddenListCreatesNothing) {
  Workdir outside;
  const std::string target = outside.path + "/gibt-es-nicht";
  Workdir dir;
  dir.write("t.txt", "Haus\n");
  dir.make_link("woerter.nicht", target);
  const RunResult r = run_program(dir, {"t.txt"});
  EXPECT_EQ(r.exit_status, 1);
  EXPECT_EQ(r.err, cannot("woerter.nicht", "gelesen", "nicht gefunden"));
  EXPECT_EQ(dir.files().at("woerter.nicht"), "<link>" + target);
  EXPECT_TRUE(outside.files().empty());
  EXPECT_EQ(dir.read("woerter.liste"), crlf({"haus"}));
}

TEST(HostileFiles, ExistingForbiddenListIsNeverOpenedForWriting) {
  // A list the user may read but not write: the run reads it and reports nothing.
  Workdir dir;
  dir.write("t.txt", "Haus Maus\n");
  dir.write("woerter.nicht", "haus\n");
  dir.set_mode("woerter.nicht", 0444);
  RunSettings settings;
  settings.unprivileged = true;
  const RunResult r = run_program(dir, {"t.txt"}, settings);
  EXPECT_EQ(r.exit_status, 0);
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(dir.read("woerter.liste"), crlf({"maus"}));
}

}  // namespace
}  // namespace e2e
