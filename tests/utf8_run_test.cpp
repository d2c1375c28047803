// Files saved as UTF-8 give the words a reader sees; every other file is read byte by byte.
#include <gtest/gtest.h>

#include "harness.hpp"

namespace e2e {
namespace {

// The same text in the Windows code page, for characters up to U+00FF.
std::string latin1_of(const std::string& utf8) {
  std::string out;
  for (size_t i = 0; i < utf8.size(); ++i) {
    const auto b = static_cast<unsigned char>(utf8[i]);
    if (b < 0x80) {
      out += static_cast<char>(b);
    } else {
      const auto c = static_cast<unsigned char>(utf8[++i]);
      out += static_cast<char>(((b & 0x1F) << 6) | (c & 0x3F));
    }
  }
  return out;
}

const std::string GERMAN =
    "Gr\xC3\xB6\xC3\x9F"
    "ere M\xC3\xA4"
    "dchen gehen \xC3\xBC"
    "ber die Stra\xC3\x9F"
    "e.\r\n"
    "Der B\xC3\xA4"
    "cker verkauft Br\xC3\xB6tchen f\xC3\xBCr 2\xC2\xBD Taler \xC2\xA7 3\r\n"
    "Caf\xC3\xA9 \xC3\x86rger \xC3\x9C"
    "bel \xC3\xB1"
    "and\xC3\xBA \xC3\xBF ^x\xC2\xB4s\r\n";

std::map<std::string, std::string> run_files(const std::string& input, std::string* console) {
  Workdir dir;
  dir.write("t.txt", input);
  const RunResult r = run_program(dir, {"t.txt"});
  *console = normalise_elapsed(r.out);
  auto files = dir.files();
  files.erase("t.txt");
  return files;
}

TEST(Utf8Run, SameTextInUtf8AndWindowsCodePageGivesTheSameResults) {
  std::string utf8_console, latin1_console;
  const auto utf8_files = run_files(GERMAN, &utf8_console);
  const auto latin1_files = run_files(latin1_of(GERMAN), &latin1_console);
  EXPECT_EQ(utf8_files, latin1_files);
  EXPECT_EQ(utf8_console, latin1_console);
  EXPECT_NE(utf8_files.at("woerter.liste").find("groessere\r\n"), std::string::npos);
  EXPECT_NE(utf8_files.at("woerter.liste").find("maedchen\r\n"), std::string::npos);
}

TEST(Utf8Run, TypographyLettersAndForeignCharacters) {
  Workdir dir;
  // „Haus“ – Berlin–Hamburg, it’s, 5 €, Łódź, Œuvre, жар, an emoji word, then a BOM'd start.
  dir.write("t.txt",
            "\xEF\xBB\xBF\xE2\x80\x9EHaus\xE2\x80\x9C \xE2\x80\x93 Berlin\xE2\x80\x93Hamburg "
            "it\xE2\x80\x99s 5 \xE2\x82\xAC\r\n"
            "\xC5\x81\xC3\xB3"
            "d\xC5\xBA \xC5\x92uvre \xD0\xB6\xD0\xB0\xD1\x80 "
            "lach\xF0\x9F\x98\x80 wo\xE2\x84\xA2\r\n");
  const RunResult r = run_program(dir, {"t.txt"});
  EXPECT_EQ(normalise_elapsed(r.out),
            banner() + "0 verbotene Domains eingelesen.\nZu analysierende Datei: t.txt\n" +
                "Einlesen2 Zeilen \n6 Extrazeichen gewandelt.\n7 Woerter gefunden.\n" +
                "Sortieren\nSortieren\nSortieren\n" + elapsed_line());
  EXPECT_EQ(dir.read("woerter.liste"),
            crlf({"berlin", "euro", "hamburg", "haus", "lodz", "oeuvre", "womarke"}));
  EXPECT_EQ(
      dir.read("woerter.sonderzeichen"),
      crlf({"Sonderzeichen, die nicht benutzt wurden:",
            "Zeichen \xD1\x80 (1088) im Wort \"\xD0\xB6\xD0\xB0\xD1\x80\" nicht erlaubt.",
            "Zeichen \xF0\x9F\x98\x80 (128512) im Wort \"lach\xF0\x9F\x98\x80\" nicht erlaubt."}));
}

// The data ends at a 0x1A byte for the decision as for the reading: a Windows code page byte
// after it does not make a UTF-8 file one to read byte by byte.
TEST(Utf8Run, BytesAfterEndOfFileMarkDoNotDecide) {
  Workdir dir;
  const std::string input =
      "F\xC3\xBCr Stra\xC3\x9F"
      "e\r\n\x1A\xFC\xC3\r\n";
  dir.write("t.txt", input);
  const RunResult r = run_program(dir, {"t.txt"});
  EXPECT_EQ(normalise_elapsed(r.out),
            banner() + "0 verbotene Domains eingelesen.\nZu analysierende Datei: t.txt\n" +
                "Einlesen1 Zeilen \n2 Extrazeichen gewandelt.\n2 Woerter gefunden.\n" +
                "Sortieren\nSortieren\nSortieren\n" + elapsed_line());
  const std::map<std::string, std::string> expected = {
      {"t.txt", input},
      {"woerter.nicht", ""},
      {"woerter.sonderzeichen", crlf({"Sonderzeichen, die nicht benutzt wurden:"})},
      {"woerter.anzahl", crlf({" 1 fuer", " 1 strasse"})},
      {"woerter.liste", crlf({"fuer", "strasse"})},
      {"woerter.laenge", crlf({"strasse", "fuer"})},
  };
  EXPECT_EQ(dir.files(), expected);
}

TEST(Utf8Run, AlmostUtf8FilesAreReadByteByByte) {
  struct Case {
    std::string name;
    std::string data;
  };
  const Case cases[] = {
      {"mixed lines", "f\xC3\xBCr\r\nf\xFCr\r\n"},
      {"truncated", "f\xC3\xBCr h\xC3"},
      {"overlong", "f\xC3\xBCr \xC0\xAF"},
      {"surrogate", "f\xC3\xBCr \xED\xA0\x80"},
  };
  for (const Case& c : cases) {
    Workdir dir;
    dir.write("t.txt", c.data);
    run_program(dir, {"t.txt"});
    // Byte by byte, 0xC3 0xBC is "a" and "viertel".
    EXPECT_NE(dir.read("woerter.liste").find("faviertelr\r\n"), std::string::npos) << c.name;
  }
}

}  // namespace
}  // namespace e2e
