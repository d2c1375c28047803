// Inputs and working directories in bad states: the run goes on to its normal end, and every
// file that can be written is written; the exit status says whether one could not.
#include <gtest/gtest.h>

#include "harness.hpp"

namespace e2e {
namespace {

const std::string HEADER_ONLY = crlf({LOG_HEADER});

TEST(BadInputs, UnusualInputFiles) {
  std::string every_byte;
  for (int b = 0; b < 256; ++b) every_byte += static_cast<char>(b);
  struct Case {
    std::string name;     // the file's name, also the argument
    std::string content;  // empty name: no file is written
    std::vector<std::string> extra_args;
    std::string liste;  // expected woerter.liste
  };
  const Case cases[] = {
      {"mit leer zeichen.txt", "ein Haus", {}, crlf({"ein", "haus"})},
      {"-strich.txt", "ein Haus", {}, crlf({"ein", "haus"})},
      {"\xE4rger.txt", "ein Haus", {}, crlf({"ein", "haus"})},
      {"alle.bin", every_byte, {}, ""},
      {"spitz.htm", std::string(5000, '<') + "\nwort\n", {"-nohtml"}, ""},
      {"striche.txt", std::string(3000, '-'), {}, ""},
      {"leer.txt", std::string(100000, ' '), {}, ""},
      {"offen.htm",
       "<div\n" + std::string(200000, 'x') + "\n>haus maus\n",
       {"-nohtml"},
       crlf({"haus", "maus"})},
  };
  std::vector<Case> all(std::begin(cases), std::end(cases));
  all.push_back({"programm", read_file(SPRACHSIEB_BINARY), {}, ""});
  all.push_back({"lang.txt", std::string(50 << 20, 'a'), {}, ""});
  for (const Case& c : all) {
    if (c.name == "programm") {
      // The program's own executable: its words are whatever its bytes give; only the run's end
      // and the untouched input matter here.
      Workdir dir;
      dir.write(c.name, c.content);
      const RunResult r = run_program(dir, {c.name});
      EXPECT_EQ(r.exit_status, 0);
      const std::string out = normalise_elapsed(r.out);
      EXPECT_EQ(out.substr(out.size() - elapsed_line().size()), elapsed_line());
      EXPECT_TRUE(dir.read(c.name) == c.content);
      continue;
    }
    Workdir dir;
    dir.write(c.name, c.content);
    std::vector<std::string> args = {c.name};
    args.insert(args.end(), c.extra_args.begin(), c.extra_args.end());
    const RunResult r = run_program(dir, args);
    EXPECT_EQ(r.exit_status, 0) << c.name;
    EXPECT_NE(r.out.find("Zu analysierende Datei: " + c.name + "\n"), std::string::npos) << c.name;
    EXPECT_EQ(dir.read("woerter.liste"), c.liste) << c.name;
    EXPECT_TRUE(dir.read(c.name) == c.content) << c.name;
  }
}

TEST(BadInputs, InputIsADirectoryOrTheProgramsOwnFile) {
  for (const std::string name :
       {"ordner", "woerter.sonderzeichen", "woerter.nicht", "woerter.liste"}) {
    Workdir dir;
    if (name == "ordner") dir.make_directory(name);
    dir.write("woerter.nicht", "verboten\n");
    dir.write("woerter.liste", "alte liste\r\n");
    dir.write("woerter.sonderzeichen", "altes log\r\n");
    const RunResult r = run_program(dir, {name});
    EXPECT_EQ(r.exit_status, name == "ordner" ? 1 : 0) << name;
    EXPECT_EQ(dir.read("woerter.nicht"), "verboten\n") << name;
    // The log and the results take their places at the end: the run reads what was there.
    const std::string expected_liste = name == "woerter.sonderzeichen" ? crlf({"altes", "log"})
                                       : name == "woerter.liste"       ? crlf({"alte", "liste"})
                                                                       : "";
    EXPECT_EQ(dir.read("woerter.liste"), expected_liste) << name;
  }
}

TEST(BadInputs, FileNamesTakenByDirectories) {
  for (const std::string taken : {"woerter.anzahl", "woerter.liste", "woerter.laenge",
                                  "woerter.sonderzeichen", "woerter.nicht"}) {
    Workdir dir;
    dir.make_directory(taken);
    dir.write("t.txt", "Haus Maus x^y\n");
    const RunResult r = run_program(dir, {"t.txt"});
    EXPECT_EQ(r.exit_status, 1) << taken;
    EXPECT_EQ(r.err, cannot(taken, taken == "woerter.nicht" ? "gelesen" : "geschrieben",
                            "ist ein Verzeichnis"));
    const std::map<std::string, std::string> all = {
        {"woerter.anzahl", crlf({" 1 haus", " 1 maus"})},
        {"woerter.liste", crlf({"haus", "maus"})},
        {"woerter.laenge", crlf({"haus", "maus"})},
        {"woerter.sonderzeichen",
         HEADER_ONLY + crlf({"Zeichen ^ (94) im Wort \"x^y\" nicht erlaubt."})},
        {"woerter.nicht", ""},
    };
    const auto files = dir.files();
    for (const auto& [name, bytes] : all) {
      EXPECT_EQ(files.at(name), name == taken ? "<dir>" : bytes) << taken << " " << name;
    }
  }
}

TEST(BadInputs, ForbiddenListWithNulBytesAndALongLine) {
  Workdir dir;
  dir.write("woerter.nicht", std::string("haus\0maus\n", 10) + std::string(300000, 'q') + "baum\n");
  dir.write("t.txt", "Haus Maus Baum qqqq Tor\n");
  const RunResult r = run_program(dir, {"t.txt"});
  EXPECT_NE(r.out.find("2 verbotene Domains eingelesen.\n"), std::string::npos);
  // The line ends at its 0x00 byte, so maus is not forbidden.
  EXPECT_EQ(dir.read("woerter.liste"), crlf({"maus", "tor"}));
}

}  // namespace
}  // namespace e2e
