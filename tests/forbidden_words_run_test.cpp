// Forbidden words are written as a user writes them: each line of woerter.nicht is converted as
// the text is, by how the list's own file is read.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <map>

#include "harness.hpp"

namespace e2e {
namespace {

// "Straße, Müller und Citroën in Łódź oder Österreich: abc xyz Wort", saved as UTF-8.
const std::string TEXT =
    "Stra\xC3\x9F"
    "e, M\xC3\xBCller und Citro\xC3\xABn in \xC5\x81\xC3\xB3"
    "d\xC5\xBA oder \xC3\x96sterreich: abc xyz Wort\r\n";
const std::vector<std::string> WORDS = {"strasse", "mueller",     "und", "citroen", "lodz",
                                        "oder",    "oesterreich", "abc", "xyz",     "wort"};

TEST(ForbiddenWords, EntriesAreConvertedAsTheTextIs) {
  struct Case {
    std::string name;
    std::string list;
    int entries;
    std::vector<std::string> forbidden;
  };
  const Case cases[] = {
      {"Strasse in UTF-8",
       "Stra\xC3\x9F"
       "e\r\n",
       1,
       {"strasse"}},
      {"Mueller in UTF-8", "M\xC3\xBCller\r\n", 1, {"mueller"}},
      {"Citroen in UTF-8", "Citro\xC3\xABn\r\n", 1, {"citroen"}},
      {"Lodz in UTF-8",
       "\xC5\x81\xC3\xB3"
       "d\xC5\xBA\r\n",
       1,
       {"lodz"}},
      {"Oesterreich in UTF-8", "\xC3\x96sterreich\r\n", 1, {"oesterreich"}},
      // „Österreich“ in the Windows code page: its quotation marks are spaces there.
      {"Oesterreich in the Windows code page", "\x84\xD6sterreich\x93\r\n", 1, {"oesterreich"}},
      {"already converted", "mueller\r\n", 1, {"mueller"}},
      {"upper case", "ABC\r\n", 1, {"abc"}},
      {"spaces inside and around", "  x y  \r\n", 1, {}},
      {"only signs that become spaces", "\xE2\x80\x9E \xE2\x80\x93 \xE2\x80\x9C\r\n!?\r\n", 0, {}},
      {"quotation marks only", "\xC2\xBB\xC2\xAB\r\n\xC2\xBB \xC2\xAB\r\n", 0, {}},
      {"soft hyphens", "M\xC3\xBC\xC2\xADller\r\nStra\xC2\xADsse\r\n", 2, {"mueller", "strasse"}},
      {"soft hyphen read byte by byte", "Stra\xADsse\r\n", 1, {"strasse"}},
      {"in quotation marks",
       "\xC2\xBBStra\xC3\x9F"
       "e\xC2\xAB\r\n",
       1,
       {"strasse"}},
      {"several entries",
       "Stra\xC3\x9F"
       "e\r\n\r\nmueller\r\nabcd\r\n",
       3,
       {"strasse", "mueller", "abc"}},
  };
  for (const Case& c : cases) {
    Workdir dir;
    dir.write("t.txt", TEXT);
    dir.write("woerter.nicht", c.list);
    const RunResult r = run_program(dir, {"t.txt"});
    std::vector<std::string> kept;
    for (const std::string& w : WORDS) {
      if (std::find(c.forbidden.begin(), c.forbidden.end(), w) == c.forbidden.end()) {
        kept.push_back(w);
      }
    }
    EXPECT_EQ(normalise_elapsed(r.out),
              banner() + std::to_string(c.entries) + " verbotene Domains eingelesen.\n" +
                  "Zu analysierende Datei: t.txt\nEinlesen1 Zeilen \n7 Extrazeichen gewandelt.\n" +
                  std::to_string(kept.size()) + " Woerter gefunden.\n" +
                  "Sortieren\nSortieren\nSortieren\n" + elapsed_line())
        << c.name;
    std::vector<std::string> sorted = kept;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(dir.read("woerter.liste"), crlf(sorted)) << c.name;
    EXPECT_EQ(dir.read("woerter.nicht"), c.list) << c.name;
  }
}

// The names in the directory, with the contents of every file but the large list.
std::map<std::string, std::string> small_files(const Workdir& dir) {
  std::map<std::string, std::string> found;
  for (const auto& entry : std::filesystem::directory_iterator(dir.path)) {
    const std::string name = entry.path().filename().string();
    found[name] = name == "woerter.nicht" ? "" : dir.read(name);
  }
  return found;
}

// A list of more than 1 GB (1073741824 bytes) is refused before the run touches any file: in
// the place of woerter.nicht, and through a link. The lists are sparse files, which cost
// nothing to make.
TEST(ForbiddenWords, ListAboveTheSizeLimitStopsTheRun) {
  const off_t limit = off_t{1} << 30;
  for (const bool through_link : {false, true}) {
    Workdir outside;
    outside.write("gross", "");
    ASSERT_EQ(::truncate((outside.path + "/gross").c_str(), limit + 1), 0);
    Workdir dir;
    dir.write("t.txt", "Haus\n");
    dir.write("woerter.liste", "alt\r\n");
    dir.write("woerter.sonderzeichen", "alt\r\n");
    if (through_link) {
      dir.make_link("woerter.nicht", outside.path + "/gross");
    } else {
      ASSERT_EQ(::rename((outside.path + "/gross").c_str(), (dir.path + "/woerter.nicht").c_str()),
                0);
    }
    const auto before = small_files(dir);
    const RunResult r = run_program(dir, {"t.txt"});
    EXPECT_EQ(r.exit_status, 1) << through_link;
    EXPECT_EQ(r.out, banner()) << through_link;
    EXPECT_EQ(r.err, cannot("woerter.nicht", "gelesen", "ist groesser als 1 GB (1073741824 Bytes)"))
        << through_link;
    EXPECT_EQ(small_files(dir), before) << through_link;
  }
}

}  // namespace
}  // namespace e2e
