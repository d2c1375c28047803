// With -nohtml, references are decoded and scripts, styles and comments removed.
#include <gtest/gtest.h>

#include "harness.hpp"

namespace e2e {
namespace {

TEST(HtmlRun, ReferencesScriptsStylesAndComments) {
  Workdir dir;
  dir.write("seite.html", fixture("seite.html"));
  const RunResult r = run_program(dir, {"seite.html", "-nohtml"});
  // Converted: uuml and ouml in the title, szlig, nbsp and #xC4; the words are those a reader
  // sees, and the style, the script and the comment give none.
  EXPECT_EQ(normalise_elapsed(r.out),
            banner() + "0 verbotene Domains eingelesen.\nZu analysierende Datei: seite.html\n" +
                "Einlesen12 Zeilen \n5 Extrazeichen gewandelt.\n11 Woerter gefunden.\n" +
                "Sortieren\nSortieren\nSortieren\n" + elapsed_line());
  EXPECT_EQ(dir.read("woerter.liste"), crlf({"abc", "aerger", "auml", "mueller", "ouml", "platz",
                                             "sichtbar", "soehne", "strasse", "unbekannt", "und"}));
  // The file is read byte by byte, yet the character of "&alpha;" is logged with its code point.
  EXPECT_EQ(dir.read("woerter.sonderzeichen"), crlf({"Sonderzeichen, die nicht benutzt wurden:",
                                                     "Zeichen \xCE\xB1 (945) im Wort \"\xCE\xB1"
                                                     "beta\" nicht erlaubt."}));
}

TEST(HtmlRun, WithoutNohtmlNothingIsDecodedOrRemoved) {
  Workdir dir;
  dir.write("t.txt", "M&uuml;ller <script>abc</script> <!-- kom -->\n");
  run_program(dir, {"t.txt"});
  EXPECT_EQ(dir.read("woerter.liste"), crlf({"abc", "kom", "ller", "script", "uuml"}));
}

}  // namespace
}  // namespace e2e
