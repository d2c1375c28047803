// Writes the benchmark inputs, deterministically: a German-like text in the Windows code page,
// the same with 1,000,000 distinct words mixed in, an HTML page, and a forbidden list.
//   generate_corpus text BYTES FILE
//   generate_corpus distinct BYTES FILE
//   generate_corpus html BYTES FILE
//   generate_corpus forbidden ENTRIES FILE
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// An xorshift generator: a fixed seed makes the same file on each run. The state must not be zero,
// for shifts and exclusive ors of zero give zero for ever.
struct Random {
  uint64_t state;
  uint64_t next() {
    state ^= state << 13;
    state ^= state >> 7;
    state ^= state << 17;
    return state;
  }
  // Gives 0 to n - 1; n must not be zero, as it is the divisor.
  size_t below(size_t n) { return static_cast<size_t>(next() % n); }
};

// The high bytes are written as hex escapes. A literal is split where a hex digit letter follows,
// as in "\xDF" "e": unsplit, the escape would take in the e as a further digit.
const char* const SYLLABLES[] = {
    "ber",
    "gen",
    "ten",
    "lich",
    "keit",
    "ung",
    "haus",
    "stadt",
    "wald",
    "feld",
    "schaft",
    "ver",
    "zu",
    "an",
    "ein",
    "aus",
    "mit",
    "nach",
    "vor",
    "un",
    "er",
    "be",
    "ge",
    "ent",
    "sch",
    "stra",
    "bahn",
    "berg",
    "bach",
    "dorf",
    "hof",
    "land",
    "zeit",
    "wort",
    "bild",
    "buch",
    "kind",
    "heit",
    "tag",
    "nacht",
    "licht",
    "weg",
    "stein",
    "holz",
    "m\xFC",
    "h\xE4",
    "gr\xF6",
    "f\xFC",
    "\xDF"
    "e",
    "sp\xE4",
    "t\xFC",
    "k\xF6",
    "caf\xE9",
    "ma",
    "li",
    "ne",
    "ro",
    "ta",
    "ki",
    "so",
    "le",
    "ri",
};
const char* const SHORT_WORDS[] = {"der",
                                   "die",
                                   "das",
                                   "und",
                                   "in",
                                   "zu",
                                   "den",
                                   "ist",
                                   "mit",
                                   "von",
                                   "nicht",
                                   "sich",
                                   "auf",
                                   "f\xFCr",
                                   "es",
                                   "ein",
                                   "eine",
                                   "dem",
                                   "auch",
                                   "als",
                                   "wir",
                                   "sie",
                                   "\xFC"
                                   "ber",
                                   "noch"};
// Entries that begin with a space set the mark apart from the word before it; the others stick to
// that word.
const char* const PUNCTUATION[] = {".", ",", ";", ":", "!", "?", " \x96", " \x84", "\x93", ")"};

// The words come from the caller's generator, so n also decides which numbers the caller draws
// afterwards. The same word may occur more than once.
std::vector<std::string> make_vocabulary(Random& r, size_t n) {
  std::vector<std::string> words;
  for (size_t i = 0; i < n; ++i) {
    std::string w;
    const size_t parts = 1 + r.below(3) + (r.below(4) == 0);
    for (size_t k = 0; k < parts; ++k) w += SYLLABLES[r.below(std::size(SYLLABLES))];
    // Only ASCII letters are raised, by 32: b (98) becomes B (66). A word that begins with a high
    // byte stays as it is.
    if (r.below(9) == 0) w[0] = static_cast<char>(w[0] >= 'a' && w[0] <= 'z' ? w[0] - 32 : w[0]);
    if (r.below(40) == 0) w += "-" + std::string(SYLLABLES[r.below(std::size(SYLLABLES))]);
    words.push_back(w);
  }
  return words;
}

// Zipf-like rank: small ranks far more often.
size_t zipf(Random& r, size_t n) {
  // u runs from 0 to just below 1, so n to the power u runs from 1 to just below n, and one less
  // is a valid index. For n = 40000, u = 0.5 gives 200 and so index 199: about half of the draws
  // fall on the first 200 words.
  const double u = static_cast<double>(r.next() % 1000000) / 1000000.0;
  return static_cast<size_t>(std::pow(static_cast<double>(n), u)) - 1;
}

// Writes i in base 26, lowest digit first, as five letters: 27 gives "qxbbaaa". Numbers repeat
// only from 26^5 = 11,881,376 on, far above the million used, and no syllable or short word
// contains a q, so these words meet none of the others.
std::string distinct_word(size_t i) {
  std::string w = "qx";
  for (size_t k = 0; k < 5; ++k, i /= 26) w += static_cast<char>('a' + i % 26);
  return w;
}

// Whole lines are written until the count reaches `bytes`, so the last line may go past it; the
// HTML head and foot are not counted.
void write_text(std::FILE* out, uint64_t bytes, bool html, bool distinct) {
  Random r{0x5EED5EEDu};
  const std::vector<std::string> vocabulary = make_vocabulary(r, 40000);
  uint64_t written = 0;
  size_t next_distinct = 0;
  std::string line;
  if (html) std::fputs("<html><head><title>Seite</title></head><body>\r\n", out);
  while (written < bytes) {
    line.clear();
    if (html) line += r.below(3) == 0 ? "<p class=\"absatz\">" : "<div>";
    const size_t words = 6 + r.below(10);
    for (size_t k = 0; k < words; ++k) {
      if (k > 0) line += ' ';
      // Of ten picks four give a short word, a quarter of one gives a number and the rest a
      // vocabulary word. The pick is drawn even when a distinct word then takes its place.
      const size_t pick = r.below(10);
      // The draw of one in five is made only in distinct mode and until the million words are used
      // up, so the texts of the other kinds do not depend on it.
      if (distinct && next_distinct < 1000000 && r.below(5) == 0) {
        line += distinct_word(next_distinct++);
      } else if (pick < 4) {
        line += SHORT_WORDS[r.below(std::size(SHORT_WORDS))];
      } else if (pick == 4 && r.below(4) == 0) {
        line += std::to_string(r.below(3000));
      } else {
        line += vocabulary[zipf(r, vocabulary.size())];
      }
      if (r.below(8) == 0) line += PUNCTUATION[r.below(std::size(PUNCTUATION))];
      if (html && r.below(12) == 0)
        line += " <a href=\"/seite/" + std::to_string(r.below(999)) + "\">Link</a>";
    }
    if (html) line += "</p>";
    // About one line in thirty ends in a hyphen directly before the line break.
    if (r.below(30) == 0) line += '-';
    line += "\r\n";
    std::fwrite(line.data(), 1, line.size(), out);
    written += line.size();
  }
  if (html) std::fputs("</body></html>\r\n", out);
}

void write_forbidden(std::FILE* out, size_t entries) {
  Random r{0xF0B1DDE5u};
  const std::vector<std::string> vocabulary = make_vocabulary(r, 40000);
  for (size_t i = 0; i < entries; ++i) {
    std::string e = vocabulary[r.below(vocabulary.size())];
    // The two rules overlap: entry 15 gets both and becomes "  word-15.de", entry 10 only the
    // second, "  word.com".
    if (i % 3 == 0) e += "-" + std::to_string(i);
    if (i % 5 == 0) e = "  " + e + "." + (i % 2 ? "de" : "com");
    e += "\r\n";
    std::fwrite(e.data(), 1, e.size(), out);
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: generate_corpus text|distinct|html|forbidden AMOUNT FILE\n");
    return 2;
  }
  const std::string kind = argv[1];
  const uint64_t amount = std::strtoull(argv[2], nullptr, 10);
  // Binary mode keeps the written "\r\n" as it is on systems that would otherwise expand the line
  // feed.
  std::FILE* out = std::fopen(argv[3], "wb");
  if (out == nullptr) return 1;
  if (kind == "forbidden") {
    write_forbidden(out, amount);
  } else {
    write_text(out, amount, kind == "html", kind == "distinct");
  }
  // Closing writes out what is still buffered, so a full disk may show only here.
  return std::fclose(out) == 0 ? 0 : 1;
}
