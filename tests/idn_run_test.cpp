// -idn: the words with the letters beyond a-z as internationalized domain names, in woerter.idn
// with their A-labels, beside everything a run without the switch writes, which stays the same.
// The A-labels expected here come from a Punycode encoder of its own, written from RFC 3492.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "harness.hpp"

namespace e2e {
namespace {

// Decodes UTF-8 characters of one and two bytes: 0xC3 0xBC gives (3 << 6) | 0x3C = 0xFC, the
// letter ü. The input has to be well formed and stay below U+0800.
std::u32string code_points(const std::string& utf8) {
  std::u32string out;
  for (size_t i = 0; i < utf8.size();) {
    const auto b = static_cast<unsigned char>(utf8[i]);
    if (b < 0x80) {
      out.push_back(b);
      ++i;
    } else {
      // The names here hold letters of two bytes only.
      out.push_back(((b & 0x1Fu) << 6) | (static_cast<unsigned char>(utf8[i + 1]) & 0x3Fu));
      i += 2;
    }
  }
  return out;
}

// RFC 3492, section 6.3.
std::string punycode(const std::u32string& input) {
  // The result holds the ASCII characters in their order, then a hyphen if there were any, then
  // one number of variable length for each other character. For müller these are mller, the hyphen
  // and kva.
  constexpr uint32_t base = 36, tmin = 1, tmax = 26, skew = 38, damp = 700;
  std::string out;
  for (const char32_t c : input) {
    if (c < 0x80) out.push_back(static_cast<char>(c));
  }
  const size_t basic = out.size();
  size_t handled = basic;
  if (basic > 0) out.push_back('-');
  uint32_t n = 128, delta = 0, bias = 72;
  // Fits the bias to the size of the last delta, so that the next number tends to need few digits.
  // The first delta is damped by 700: for müller 745 becomes 1, adding 1 / 6 leaves 1, and the new
  // bias is 36 * 1 / 39 = 0.
  const auto adapt = [&](uint32_t d, uint32_t points, bool first) {
    d = first ? d / damp : d / 2;
    d += d / points;
    uint32_t k = 0;
    while (d > ((base - tmin) * tmax) / 2) {
      d /= base - tmin;
      k += base;
    }
    return k + (base - tmin + 1) * d / (d + skew);
  };
  const auto digit = [](uint32_t d) { return static_cast<char>(d < 26 ? 'a' + d : '0' + d - 26); };
  while (handled < input.size()) {
    // Finds the smallest character not handled yet; characters are inserted in the order of their
    // code points, not of their positions.
    uint32_t m = UINT32_MAX;
    for (const char32_t c : input) {
      if (c >= n && c < m) m = c;
    }
    // Moving n up by one costs a full round over the handled + 1 places for an insertion. In
    // müller n goes from 128 to 252 with five letters handled, so delta grows by 124 * 6 = 744.
    delta += (m - n) * static_cast<uint32_t>(handled + 1);
    n = m;
    for (const char32_t c : input) {
      // A smaller character on the left moves the place of insertion by one: the m before ü turns
      // 744 into 745.
      if (c < n) ++delta;
      if (c != n) continue;
      uint32_t q = delta;
      for (uint32_t k = base;; k += base) {
        // The threshold for this digit, held between 1 and 26; a remainder below it is the last
        // digit. With delta 745 and bias 72 the digits are 10, 21 and 0, written k, v and a.
        const uint32_t t = k <= bias ? tmin : k >= bias + tmax ? tmax : k - bias;
        if (q < t) break;
        out.push_back(digit(t + (q - t) % (base - t)));
        q = (q - t) / (base - t);
      }
      out.push_back(digit(q));
      bias = adapt(delta, static_cast<uint32_t>(handled + 1), handled == basic);
      delta = 0;
      ++handled;
    }
    ++delta;
    ++n;
  }
  return out;
}

// The name has to be in lower case already and hold a character beyond ASCII, as nothing is folded
// here and the prefix is added in any case.
std::string a_label(const std::string& name) {
  return "xn--" + punycode(code_points(name));
}

// woerter.idn for the names in the order of the text: each distinct one with its count, the most
// frequent first, then by bytes; a name whose A-label is longer than 63 bytes is left out.
std::string idn_file(const std::vector<std::string>& names) {
  // The map sorts by bytes, and the stable sort below keeps that order among names of equal count.
  std::map<std::string, long long> counts;
  for (const std::string& n : names) ++counts[n];
  std::vector<std::pair<std::string, long long>> sorted(counts.begin(), counts.end());
  std::stable_sort(sorted.begin(), sorted.end(),
                   [](const auto& a, const auto& b) { return a.second > b.second; });
  std::vector<std::string> lines;
  for (const auto& [name, count] : sorted) {
    const std::string label = a_label(name);
    if (label.size() > 63) continue;
    lines.push_back(" " + std::to_string(count) + " " + name + " " + label);
  }
  return crlf(lines);
}

// The number the console has to report: a repeated name counts once and the limit of 63 bytes is
// the one in idn_file, so it equals the number of lines there.
size_t distinct_names(const std::vector<std::string>& names) {
  size_t n = 0;
  std::map<std::string, int> seen;
  for (const std::string& name : names) {
    if (seen[name]++ == 0 && a_label(name).size() <= 63) ++n;
  }
  return n;
}

// "ü" and then as many a as give an A-label of `bytes` bytes.
std::string name_with_label_of(size_t bytes) {
  for (size_t k = 1; k < 63; ++k) {
    const std::string name = "\xC3\xBC" + std::string(k, 'a');
    if (a_label(name).size() == bytes) return name;
  }
  ADD_FAILURE() << "no name with an A-label of " << bytes << " bytes";
  return "";
}

// They differ by one a: the first still gets a line in woerter.idn, the second is a byte too long
// and gets none.
const std::string LABEL_63 = name_with_label_of(63);
const std::string LABEL_64 = name_with_label_of(64);

// The twelve words of the list as names.
const std::vector<std::string> TWELVE = {"m\xC3\xBCller",
                                         "gr\xC3\xBC\xC3\x9F"
                                         "e",
                                         "stra\xC3\x9F"
                                         "e",
                                         "\xC3\xA4rger",
                                         "caf\xC3\xA9",
                                         "\xC5\x82\xC3\xB3"
                                         "d\xC5\xBA",
                                         "s\xC3\xB8ren",
                                         "horv\xC3\xA1th",
                                         "na\xC3\xAFve",
                                         "\xC3\xBFves",
                                         "\xC5\x93uvre",
                                         "\xC5\xA1koda"};

// One input with the names expected from it. The words are not listed, because the run with args
// is the reference for them. A name found twice stands twice in names, since idn_file does the
// counting.
struct Case {
  const char* title;
  std::string text;               // the input file's bytes
  std::vector<std::string> args;  // "-idn" is added as `idn_args` says
  std::vector<std::string> idn_args;
  std::string forbidden;           // woerter.nicht
  std::vector<std::string> names;  // in the order of the text
};

// The same names as TWELVE, some with capitals, which are expected in lower case. A literal is
// split where a hex digit follows an escape, as in \x9F before e, because the escape would
// otherwise take that digit in.
const std::string UTF8_TWELVE =
    "M\xC3\xBCller Gr\xC3\xBC\xC3\x9F"
    "e, Stra\xC3\x9F"
    "e \xC3\x84RGER Caf\xC3\xA9 \xC5\x81\xC3\xB3"
    "d\xC5\xBA S\xC3\xB8ren Horv\xC3\xA1th na\xC3\xAFve \xC5\xB8ves \xC5\x93uvre \xC5\xA1koda\r\n";

std::vector<Case> cases() {
  std::vector<Case> c;
  c.push_back({"utf8", UTF8_TWELVE, {"t.txt"}, {"t.txt", "-idn"}, "", TWELVE});
  // Windows-1252 has all but Ł and ź.
  std::vector<std::string> windows = TWELVE;
  windows.erase(windows.begin() + 5);
  c.push_back({"windows",
               "M\xFCller Gr\xFC\xDF"
               "e, Stra\xDF"
               "e \xC4RGER Caf\xE9 S\xF8ren Horv\xE1th na\xEFve \x9Fves \x9Cuvre \x9Akoda "
               "\x8A"
               "KODA \x8Cuvre\r\n",
               {"t.txt"},
               {"t.txt", "-idn"},
               "",
               {}});
  // ŠKODA and Œuvre are second occurrences, so these two names have the count 2 and lead the
  // expected file, œuvre first because its bytes are smaller.
  windows.push_back("\xC5\xA1koda");
  windows.push_back("\xC5\x93uvre");
  c.back().names = windows;
  // DOS letters, and the rest of Latin-1 as it is.
  c.push_back({"dos",
               "M\x81ller Gr\x81\xE1"
               "e Stra\xE1"
               "e \x8ERGER Caf\xE9 S\xF8ren \x99l \x94lf\x84sser \x9A"
               "BER\r\n",
               {"t.txt"},
               {"t.txt", "-idn"},
               "",
               {"m\xC3\xBCller",
                "gr\xC3\xBC\xC3\x9F"
                "e",
                "stra\xC3\x9F"
                "e",
                "\xC3\xA4rger", "caf\xC3\xA9", "s\xC3\xB8ren", "\xC3\xB6lf\xC3\xA4sser",
                "\xC3\xBC"
                "ber"}});
  // The müller inside the tag is not expected as a name, and neither is straßeλ, which ends in a
  // Greek letter.
  c.push_back({"references with -nohtml",
               "<p>M&uuml;ller Gr&uuml;&szlig;e &#321;&oacute;d&#x17A; &Auml;RGER</p> "
               "<b title=\"m&uuml;ller\">caf&eacute;</b> Stra&szlig;e&#955;\r\n",
               {"t.htm", "-nohtml"},
               {"-nohtml", "t.htm", "-idn"},
               "",
               {"m\xC3\xBCller",
                "gr\xC3\xBC\xC3\x9F"
                "e",
                "\xC5\x82\xC3\xB3"
                "d\xC5\xBA",
                "\xC3\xA4rger", "caf\xC3\xA9"}});
  // Müller-Bräu is expected both with its hyphen and joined, zü-ab and äbc-d only joined, and a-ü
  // only with the hyphen, since aü would have just two characters. The outer hyphens of -über and
  // über- fall away, which gives über the count 2.
  c.push_back({"hyphens",
               "M\xC3\xBCller-Br\xC3\xA4u gr\xC3\xBC\xC3\x9F-gott z\xC3\xBC-ab \xC3\xA4"
               "bc-d -\xC3\xBC"
               "ber \xC3\xBC"
               "ber- ab-cd-\xC3\xA9\xC3\xA9 a-\xC3\xBC\r\n",
               {"t.txt"},
               {"t.txt", "-idn"},
               "",
               {"m\xC3\xBCller-br\xC3\xA4u", "m\xC3\xBCllerbr\xC3\xA4u", "gr\xC3\xBC\xC3\x9F-gott",
                "gr\xC3\xBC\xC3\x9Fgott",
                "z\xC3\xBC"
                "ab",
                "\xC3\xA4"
                "bcd",
                "\xC3\xBC"
                "ber",
                "\xC3\xBC"
                "ber",
                "abcd-\xC3\xA9\xC3\xA9", "abcd\xC3\xA9\xC3\xA9", "a-\xC3\xBC"}});
  // Greek, a combining diaeresis, and ĳ ŀ ſ, which convert as in the words (ij, l, s).
  c.push_back({"other characters",
               "M\xC3\xBCller\xCE\xB1 Mu\xCC\x88ller \xC4\xB3sb\xC3\xA4r ca\xC5\x80l\xC3\xA9 "
               "\xC5\xBF"
               "ch\xC3\xB6n \xC4\xB2SB\xC3\x84R\r\n",
               {"t.txt"},
               {"-idn", "t.txt"},
               "",
               {"ijsb\xC3\xA4r", "call\xC3\xA9", "sch\xC3\xB6n", "ijsb\xC3\xA4r"}});
  // Characters, not bytes, make the length: für has 3, üb and öl 2; ẞ is the capital ß.
  c.push_back({"length",
               "f\xC3\xBCr \xC3\xBC"
               "b \xC3\xB6l F\xC3\x9CR GRO\xE1\xBA\x9E " +
                   LABEL_63 + " " + LABEL_64 + " " + std::string(62, 'a') + "\xC3\xA4 " +
                   std::string(63, 'a') + "\xC3\xA4\r\n",
               {"t.txt"},
               {"t-idn.txt"},
               "",
               {"f\xC3\xBCr", "f\xC3\xBCr", "gro\xC3\x9F", LABEL_63, LABEL_64}});
  c.push_back({"nonumber",
               "M\xC3\xBCller2 m\xC3\xBCller 4\xC3\xBC-ab\r\n",
               {"t.txt", "-nonumber"},
               {"-idn", "-nonumber", "t.txt"},
               "",
               {"m\xC3\xBCller"}});
  // The same text as in the case before, without -nonumber: names keep their digits, and 4ü-ab
  // appears joined as 4üab.
  c.push_back({"without nonumber",
               "M\xC3\xBCller2 m\xC3\xBCller 4\xC3\xBC-ab\r\n",
               {"t.txt"},
               {"t.txt", "-idn"},
               "",
               {"m\xC3\xBCller"
                "2",
                "m\xC3\xBCller",
                "4\xC3\xBC"
                "ab"}});
  // Straße is shut out by strasse in the list, while großmüllerei stays although it contains the
  // forbidden müller: whole names are matched, not parts.
  c.push_back({"forbidden",
               "M\xC3\xBCller Stra\xC3\x9F"
               "e gr\xC3\xBC\xC3\x9F"
               "e Gro\xC3\x9Fm\xC3\xBCllerei\r\n",
               {"t.txt"},
               {"t.txt", "-idn"},
               "M\xC3\xBCller\r\nstrasse\r\n",
               {"gr\xC3\xBC\xC3\x9F"
                "e",
                "gro\xC3\x9Fm\xC3\xBCllerei"}});
  return c;
}

// The stdout of the run without -idn with the line of the names after the words' line.
std::string with_names_line(const std::string& console, size_t names) {
  const std::string words = " Woerter gefunden.\n";
  const size_t at = console.find(words);
  // This text equals no console output, so the caller's comparison fails and shows the reason.
  if (at == std::string::npos) return "no words line";
  return console.substr(0, at + words.size()) + std::to_string(names) + " IDN-Woerter gefunden.\n" +
         console.substr(at + words.size());
}

// Runs each input twice in separate directories. The run with args is the reference, so the second
// may differ from it only by the line of names and by woerter.idn.
TEST(IdnRun, NamesBesideTheWords) {
  ASSERT_EQ(a_label("m\xC3\xBCller"), "xn--mller-kva");
  ASSERT_EQ(LABEL_64, LABEL_63 + "a");
  // On one thread, and with workers that find the names of their blocks.
  for (const char* workers : {"1", "4"}) {
    RunSettings settings;
    settings.environment = {{"SPRACHSIEB_WORKERS", workers}};
    for (const Case& c : cases()) {
      SCOPED_TRACE(std::string(c.title) + ", workers " + workers);
      // Holds as long as the file name stands first in args or right after -nohtml.
      const std::string file = c.args[0] == "-nohtml" ? c.args[1] : c.args[0];
      Workdir plain;
      plain.write(file, c.text);
      if (!c.forbidden.empty()) plain.write("woerter.nicht", c.forbidden);
      const RunResult without = run_program(plain, c.args, settings);
      Workdir dir;
      dir.write(file, c.text);
      if (!c.forbidden.empty()) dir.write("woerter.nicht", c.forbidden);
      const RunResult with = run_program(dir, c.idn_args, settings);
      EXPECT_EQ(with.exit_status, 0);
      EXPECT_EQ(with.err, "");
      EXPECT_EQ(normalise_elapsed(with.out),
                with_names_line(normalise_elapsed(without.out), distinct_names(c.names)));
      std::map<std::string, std::string> files = dir.files();
      // A missing file shows as an empty string here and fails the comparison, as each case
      // expects at least one line. Once the entry is erased, the remaining files have to equal
      // those of the plain run.
      EXPECT_EQ(files["woerter.idn"], idn_file(c.names));
      files.erase("woerter.idn");
      EXPECT_EQ(files, plain.files());
    }
  }
}

// One line of 1.2 MB without a line end, framed by the workers into blocks that end where room
// runs out: an edge never falls inside a word short enough to be a name, and every name counts
// as often as on one thread.
TEST(IdnRun, ALongLineGivesEveryNameWithWorkers) {
  const std::vector<std::string> words = {"m\xC3\xBCller",
                                          "gr\xC3\xB6\xC3\x9F"
                                          "e,",
                                          "stra\xC3\x9F"
                                          "e.",
                                          "haus", "k\xC3\xA4se"};
  std::string text;
  size_t millers = 0;
  for (size_t i = 0; text.size() < 1'200'000; ++i) {
    const std::string& word = words[(i * 7 + i / 5) % words.size()];
    millers += &word == &words[0] ? 1 : 0;
    text += word + (i % 3 == 0 ? "  " : " ");
  }
  std::map<std::string, std::string> first;
  for (const char* workers : {"1", "4"}) {
    SCOPED_TRACE(std::string("workers ") + workers);
    RunSettings settings;
    settings.environment = {{"SPRACHSIEB_WORKERS", workers}};
    Workdir dir;
    dir.write("t.txt", text);
    const RunResult r = run_program(dir, {"t.txt", "-idn"}, settings);
    EXPECT_EQ(r.exit_status, 0);
    const std::string names = dir.read("woerter.idn");
    EXPECT_NE(names.find(" " + std::to_string(millers) + " m\xC3\xBCller xn--mller-kva\r\n"),
              std::string::npos)
        << names;
    std::map<std::string, std::string> files = dir.files();
    files.erase("t.txt");
    if (first.empty()) {
      first = files;
    } else {
      EXPECT_EQ(files, first);
    }
  }
}

TEST(IdnRun, WithoutTheSwitchNoFile) {
  Workdir dir;
  dir.write("t.txt", UTF8_TWELVE);
  dir.write("woerter.idn", "alt\r\n");
  const RunResult r = run_program(dir, {"t.txt"});
  EXPECT_EQ(r.out.find("IDN"), std::string::npos);
  EXPECT_EQ(dir.read("woerter.idn"), "alt\r\n");
}

TEST(IdnRun, TextThatCannotBeReadLeavesTheFile) {
  Workdir dir;
  dir.write("woerter.idn", "alt\r\n");
  const RunResult r = run_program(dir, {"fehlt.txt", "-idn"});
  EXPECT_EQ(r.exit_status, 1);
  // The line break before each 0 makes sure that the whole number is 0 and not the end of, say,
  // 10.
  EXPECT_NE(r.out.find("\n0 Woerter gefunden.\n0 IDN-Woerter gefunden.\n"), std::string::npos);
  EXPECT_EQ(dir.read("woerter.idn"), "alt\r\n");
  const RunResult none = run_program(dir, {"-idn"});
  EXPECT_EQ(none.exit_status, 2);
  EXPECT_EQ(dir.read("woerter.idn"), "alt\r\n");
}

TEST(IdnRun, FileThatCannotBeWritten) {
  Workdir dir;
  dir.write("t.txt", UTF8_TWELVE);
  dir.make_directory("woerter.idn");
  const RunResult r = run_program(dir, {"t.txt", "-idn"});
  EXPECT_EQ(r.exit_status, 1);
  EXPECT_EQ(r.err, cannot("woerter.idn", "geschrieben", "ist ein Verzeichnis"));
  EXPECT_TRUE(dir.exists("woerter.anzahl"));
}

// The file the dynamic loader gives for libidn2.so.0, as the program would load it.
std::string libidn2_file() {
  void* handle = ::dlopen("libidn2.so.0", RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) return "";
  Dl_info info{};
  // dladdr names the file that contains the address of idn2_free. The string belongs to the
  // loader, so it is copied before dlclose.
  const bool found = ::dladdr(::dlsym(handle, "idn2_free"), &info) != 0 && info.dli_fname;
  std::string file = found ? info.dli_fname : "";
  ::dlclose(handle);
  return file;
}

// The program runs where libidn2 cannot be loaded (an empty file in its place, in a mount
// namespace of its own): a run without -idn does not need it; one with -idn says so at once and
// touches nothing.
TEST(IdnRun, WithoutLibidn2OnlyTheSwitchFails) {
  const std::string library = libidn2_file();
  ASSERT_FALSE(library.empty());
  Workdir tools;
  // The inner shell gets the library's path as $0 and the program with its arguments as $@. The
  // mount is private, so the rest of the system keeps the real library. The shells hand over by
  // exec, so the process that run_program waits for and kills is the program itself.
  tools.write("hidden",
              "#!/bin/sh\n"
              "exec unshare --mount --propagation private /bin/sh -c "
              "'mount --bind /dev/null \"$0\" && exec \"$@\"' \"" +
                  library + "\" \"" SPRACHSIEB_BINARY "\" \"$@\"\n");
  // A file made by write has no execute bits, and execv in run_program needs them.
  tools.set_mode("hidden", 0755);
  RunSettings hidden;
  hidden.binary = tools.path + "/hidden";

  if (std::system("unshare --mount --propagation private true 2>/dev/null") != 0) {
    GTEST_SKIP() << "no mount namespace here (it needs root)";
  }

  Workdir probe;
  probe.write("t.txt", UTF8_TWELVE);
  const RunResult plain = run_program(probe, {"t.txt"}, hidden);
  Workdir reference;
  reference.write("t.txt", UTF8_TWELVE);
  const RunResult expected = run_program(reference, {"t.txt"});
  EXPECT_EQ(plain.exit_status, 0);
  EXPECT_EQ(plain.err, "");
  EXPECT_EQ(normalise_elapsed(plain.out), normalise_elapsed(expected.out));
  EXPECT_EQ(probe.files(), reference.files());

  Workdir dir;
  dir.write("t.txt", UTF8_TWELVE);
  dir.write("woerter.idn", "alt\r\n");
  dir.write("woerter.anzahl", "alt\r\n");
  // The old contents are part of the snapshot, so a file that is rewritten, created or removed
  // would show.
  const std::map<std::string, std::string> before = dir.files();
  const RunResult r = run_program(dir, {"t.txt", "-idn"}, hidden);
  EXPECT_EQ(r.exit_status, 1);
  EXPECT_EQ(r.out, banner());
  // The reason after the colon is not compared; the checks below only ask that the message is a
  // single line with its line end.
  const std::string start = "sprachsieb: -idn braucht libidn2.so.0, das sich nicht laden laesst: ";
  EXPECT_EQ(r.err.substr(0, start.size()), start);
  EXPECT_EQ(r.err.back(), '\n');
  EXPECT_EQ(r.err.find('\n'), r.err.size() - 1);
  EXPECT_EQ(dir.files(), before);
}

}  // namespace
}  // namespace e2e
