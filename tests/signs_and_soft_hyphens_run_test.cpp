// Words in » « and « », words around ¡ ¿ ´ ±, words with soft hyphens and words with thorn, eth
// and o with stroke give the words a reader sees, in every way a file can be read.
#include <gtest/gtest.h>

#include "harness.hpp"
#include "model.hpp"

namespace e2e {
namespace {

// One entry of the rejected-character log, without its line end. The character stands in it as the
// bytes the text holds, the code in decimal: π in UTF-8 is logged as 960, the single byte 0x80 as
// 128.
std::string rejected(const std::string& character, int code, const std::string& word) {
  return "Zeichen " + character + " (" + std::to_string(code) + ") im Wort \"" + word +
         "\" nicht erlaubt.";
}

// Each case runs the program once on its bytes and holds the console, the error output and the
// whole directory against what the model gives for the listed words. The same text comes as UTF-8,
// as Windows text, byte by byte or as references, so a change to one way of reading shows up
// against the others.
TEST(SignsAndSoftHyphens, EveryWayOfReading) {
  struct Case {
    std::string name;
    std::string input;
    bool nohtml;
    int lines;
    // Counts characters, not bytes: the first case has four quotation marks in eight bytes and
    // expects 4. Umlauts and accented letters count as well, a rejected character does not: in the
    // case with π the three marks ¡ ¿ ´, the é and four ± make 8.
    int converted;
    // Repeated words stay in, since they set the counts in the result files. "Er" and the lone "x"
    // occur in the texts but are not expected as words.
    std::vector<std::string> words;  // in the order of the text
    // Only the entries after the header; empty where nothing is rejected.
    std::vector<std::string> log;
  };
  // A literal is split where a hex escape meets a letter that is also a hex digit: in "\xDF" "e"
  // the escape would otherwise take the e with it.
  const Case cases[] = {
      {"quotes in UTF-8",
       "Er sagte \xC2\xBBHallo\xC2\xAB und \xC2\xAB"
       "ging\xC2\xBB.\n",
       false,
       1,
       4,
       {"sagte", "hallo", "und", "ging"},
       {}},
      // Windows text: ü and ß are its letters.
      {"quotes in Windows text",
       "Gr\xFC\xDF"
       "e: \xBBHallo\xAB und \xAB"
       "ging\xBB.\r\n",
       false,
       1,
       6,
       {"gruesse", "hallo", "und", "ging"},
       {}},
      // Read byte by byte: ä of the DOS code page, no Windows letter.
      {"quotes read byte by byte",
       "\x84pfel: \xBBHallo\xAB und \xAB"
       "ging\xBB\n",
       false,
       1,
       5,
       {"aepfel", "hallo", "und", "ging"},
       {}},
      {"quotes as references",
       "<p>&laquo;Hallo&raquo; und &#187;ging&#171;</p>\n",
       true,
       1,
       4,
       {"hallo", "und", "ging"},
       {}},
      {"inverted marks, accent and plus-minus in UTF-8",
       "\xC2\xA1Hola! \xC2\xBFQu\xC3\xA9? Kaffee\xC2\xB4s zwei\xC2\xB1"
       "drei \xC2\xB1plus minus\xC2\xB1 \xCF\x80\xC2\xB1x\n",
       false,
       1,
       8,
       {"hola", "que", "kaffee", "zwei", "drei", "plus", "minus"},
       {rejected("\xCF\x80", 960, "\xCF\x80")}},
      {"inverted marks, accent and plus-minus read byte by byte",
       "\xA1Hola! \xBFQu\xE9? Kaffee\xB4s zwei\xB1"
       "drei \xB1plus minus\xB1 \x80\xB1x\n",
       false,
       1,
       8,
       {"hola", "que", "kaffee", "zwei", "drei", "plus", "minus"},
       {rejected("\x80", 128, "\x80")}},
      // Inside a word, at its start and end, before a line end, and before a hyphen at a line
      // end, which goes as ever.
      {"soft hyphens in UTF-8",
       "Silben\xC2\xADtrennung \xC2\xAD"
       "Anfang Ende\xC2\xAD Zeilen\xC2\xAD\nende Donau\xC2\xAD-\ndampf\n",
       false,
       3,
       5,
       {"silbentrennung", "anfang", "ende", "zeilen", "ende", "donau", "dampf"},
       {}},
      {"soft hyphens read byte by byte",
       "Silben\xADtrennung \xAD"
       "Anfang Ende\xAD Zeilen\xAD\nende Donau\xAD-\ndampf\n",
       false,
       3,
       5,
       {"silbentrennung", "anfang", "ende", "zeilen", "ende", "donau", "dampf"},
       {}},
      {"soft hyphen in Windows text",
       "Gr\xFC\xDF"
       "e Silben\xADtrennung\r\n",
       false,
       1,
       3,
       {"gruesse", "silbentrennung"},
       {}},
      {"soft hyphens as references",
       "Donau&shy;dampf&shy;schiff &#173;Anfang Ende&SHY; Zeilen&shy;\nende\n",
       true,
       2,
       5,
       {"donaudampfschiff", "anfang", "ende", "zeilen", "ende"},
       {}},
      {"thorn, eth and o with stroke in UTF-8",
       "S\xC3\xB8ren \xC3\x98rsted \xC3\x9E\xC3\xB3rarinsson \xC3\xBEing Sigur\xC3\xB0ur "
       "\xC3\x90\xC3\xB3ra\n",
       false,
       1,
       8,
       {"soren", "orsted", "thorarinsson", "thing", "sigurdur", "dora"},
       {}},
      {"thorn, eth and o with stroke read byte by byte",
       "S\xF8ren \xD8rsted \xDE\xF3rarinsson \xFEing Sigur\xF0ur \xD0\xF3ra\n",
       false,
       1,
       8,
       {"soren", "orsted", "thorarinsson", "thing", "sigurdur", "dora"},
       {}},
      {"thorn, eth and o with stroke in Windows text",
       "\xDC"
       "ber S\xF8ren \xDE\xF3rarinsson Sigur\xF0ur \xD0\xF3ra\r\n",
       false,
       1,
       7,
       {"ueber", "soren", "thorarinsson", "sigurdur", "dora"},
       {}},
      {"thorn, eth and o with stroke as references",
       "S&oslash;ren &Oslash;rsted &THORN;&oacute;rarinsson &thorn;ing Sigur&eth;ur "
       "&ETH;&oacute;ra\n",
       true,
       1,
       8,
       {"soren", "orsted", "thorarinsson", "thing", "sigurdur", "dora"},
       {}},
  };
  for (const Case& c : cases) {
    // A new directory for each case, so that no result file of the case before can be taken for
    // one of this run.
    Workdir dir;
    dir.write("t.txt", c.input);
    std::vector<std::string> args = {"t.txt"};
    if (c.nohtml) args.push_back("-nohtml");
    const RunResult r = run_program(dir, args);
    // The console shows distinct words, the result files need all of them: the soft hyphen text
    // lists seven words with "ende" twice, so the table ends with 6 entries.
    ModelTable distinct;
    for (const std::string& w : c.words) model_register(distinct, w);
    EXPECT_EQ(normalise_elapsed(r.out),
              model_console("t.txt", c.lines, c.converted, distinct.size()))
        << c.name;
    EXPECT_EQ(r.err, "") << c.name;
    std::map<std::string, std::string> expected = model_result_files(c.words);
    expected["t.txt"] = c.input;
    // The test writes no such file; the run is expected to leave an empty one.
    expected["woerter.nicht"] = "";
    std::vector<std::string> log = {LOG_HEADER};
    log.insert(log.end(), c.log.begin(), c.log.end());
    expected["woerter.sonderzeichen"] = crlf(log);
    // Compares names and contents of all files at once, so a leftover or missing file fails the
    // case just as a wrong byte does.
    EXPECT_EQ(dir.files(), expected) << c.name;
  }
}

}  // namespace
}  // namespace e2e
