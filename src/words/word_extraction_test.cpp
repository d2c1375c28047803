#include "words/word_extraction.hpp"

#include <gtest/gtest.h>

#include <random>
#include <set>
#include <string>
#include <vector>

#include "sidefiles/forbidden_list.hpp"
#include "text/byte_sets.hpp"
#include "words/candidate_rules.hpp"
#include "words/long_word.hpp"
#include "words/word_table.hpp"

namespace words {
namespace {

using Words = std::set<std::string>;

// Lets in the words that the list does not forbid.
struct NotForbidden final : NewWordFilter {
  explicit NotForbidden(const sidefiles::ForbiddenList& l) : list(l) {}
  bool accept(std::string_view word) const override { return !sidefiles::is_forbidden(list, word); }
  const sidefiles::ForbiddenList& list;
};

// Counts the candidates in a table, the forbidden ones not, and notes each rejected word as a
// line "character code word".
class TestSink final : public WordSink {
 public:
  TestSink(WordTable& table, const sidefiles::ForbiddenList& forbidden)
      : table_(table), filter_(forbidden) {}
  void count(const WordSpan* words, size_t n) override {
    table_.register_words(words, n, &filter_);
  }
  void reject(std::string_view character, uint32_t code, std::string_view word) override {
    note_rejected(character, code, word);
  }
  // Words that go on over pieces are held in memory up to a few bytes, then in a file.
  void add_word_part(const WordPart& part) override { long_word_.add(part, nonumber, *this); }
  void note_rejected(std::string_view character, uint32_t code, std::string_view word) {
    rejected.append(character).append(" ").append(std::to_string(code)).append(" ");
    rejected.append(word).append("\n");
  }
  std::string rejected;
  bool nonumber = false;

 private:
  WordTable& table_;
  NotForbidden filter_;
  LongWord long_word_{16};
};

Words counted(const std::string& converted, bool nonumber = false,
              const std::vector<std::string>& forbidden_lines = {}) {
  sidefiles::ForbiddenListBuilder builder;
  for (const std::string& line : forbidden_lines) builder.add_line(line);
  const sidefiles::ForbiddenList forbidden = std::move(builder).finish();
  WordTable table;
  TestSink sink(table, forbidden);
  extract_words(intake::ConvertedText(converted), nonumber, sink);
  Words found;
  for (int64_t k = 1; k <= table.size(); ++k) found.emplace(table.word_at(k));
  return found;
}

TEST(WordExtraction, CandidateRulesAndHyphenVariants) {
  const std::string w63(63, 'a');
  const std::string w64(64, 'b');
  const std::string w64h = std::string(32, 'c') + "-" + std::string(31, 'c');
  struct Case {
    std::string word;
    Words counted;
  };
  const Case cases[] = {
      {"abc", {"abc"}},
      {"ab", {}},
      {"a1", {}},
      {"123", {}},
      {w63, {w63}},
      {w64, {}},
      {w64h, {std::string(63, 'c')}},
      {"a-b", {"a-b"}},
      {"ab-c", {"abc"}},
      {"abc-d", {"abcd"}},
      {"abcd-e", {"abcd-e", "abcde"}},
      {"-abc", {"abc"}},
      {"abc-", {"abc"}},
      {"haus- boot", {"haus", "boot"}},  // a hyphen last, not third or fourth, and no line end
      {"-ab", {}},
      {"ab-cd-ef", {"abcd-ef", "abcdef"}},
      {"abcd-ef-gh", {"abcd-ef-gh", "abcdef-gh", "abcdefgh"}},
      {"abcd--ef", {"abcd--ef", "abcd-ef", "abcdef"}},
      {"ab--cd", {"abcd"}},
      {"e-mail", {"e-mail", "email"}},
      {"x^y-z", {}},
      {"it's", {}},
      {"2006", {}},
      {"0800-123", {}},
      {"mp3", {"mp3"}},
      {"a\rbc", {}},
      {"\xE4xyz", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(counted(c.word), c.counted) << c.word;
}

TEST(WordExtraction, SplittingAtSpaces) {
  EXPECT_EQ(counted(""), Words{});
  EXPECT_EQ(counted("    "), Words{});
  EXPECT_EQ(counted(" abc  def ghi"), (Words{"abc", "def", "ghi"}));
  EXPECT_EQ(counted("abc\tdef"), Words{});  // a tab does not separate here
}

TEST(WordExtraction, NonumberRejectsVariantsWithDigits) {
  EXPECT_EQ(counted("mp3 haus-boot 2006", true), (Words{"haus-boot", "hausboot"}));
  EXPECT_EQ(counted("mp3 haus-boot 2006", false), (Words{"mp3", "haus-boot", "hausboot"}));
}

TEST(WordExtraction, ForbiddenVariantsAreSkipped) {
  EXPECT_EQ(counted("beispiel bei spiel beispiele", false, {"beispiel"}), Words{"beispiele"});
  EXPECT_EQ(counted("see-haus", false, {"seehaus"}), Words{});
  EXPECT_EQ(counted("haus-boot", false, {"haus-boot"}), Words{"hausboot"});
}

TEST(WordExtraction, CountsEveryOccurrence) {
  sidefiles::ForbiddenList forbidden;
  WordTable table;
  TestSink sink(table, forbidden);
  extract_words(intake::ConvertedText("haus see-haus haus"), false, sink);
  extract_words(intake::ConvertedText("haus"), false, sink);
  ASSERT_EQ(table.size(), 2);
  EXPECT_EQ(table.word_at(1), "haus");
  EXPECT_EQ(table.count_at(1), 3);
  EXPECT_EQ(table.word_at(2), "seehaus");
}

// The rules read word by word, one byte at a time: the words between spaces; a word with a
// byte outside ALLOWED_CHARS is logged with the last such byte, every other word counts each of
// its hyphen variants that has a candidate's shape, a letter, no digit under -nonumber, and is
// not forbidden.
void read_word_by_word(std::string_view text, bool nonumber, const sidefiles::ForbiddenList& list,
                       WordTable& table, TestSink& log) {
  std::vector<std::string> words_of_text;
  std::string word;
  for (char c : std::string(text) + " ") {
    if (c != ' ') {
      word += c;
    } else if (!word.empty()) {
      words_of_text.push_back(word);
      word.clear();
    }
  }
  const NotForbidden filter(list);
  for (const std::string& w : words_of_text) {
    const size_t bad = w.find_last_not_of(text::ALLOWED_CHARS);
    if (bad != std::string::npos) {
      log.note_rejected(w.substr(bad, 1), static_cast<unsigned char>(w[bad]), w);
      continue;
    }
    const bool letter = w.find_first_of(text::LETTERS) != std::string::npos;
    const bool digit = w.find_first_of(text::DIGITS) != std::string::npos;
    std::string variant = w;
    do {
      if (has_candidate_shape(variant) && letter && !(nonumber && digit)) {
        table.register_word(variant, &filter);
      }
    } while (drop_first_hyphen(variant));
  }
}

// Random texts in many pieces, with words of every length (many reaching over the windows
// the extraction reads), runs of spaces, hyphens, digits and disallowed bytes.
TEST(WordExtraction, AgreesWithReadingWordByWord) {
  std::mt19937 r(7);
  const std::string bytes =
      "abcdefghijklmnopqrstuvwxyz"
      "abcdefghijklmnopqrstuvwxyz"
      "0123456789"
      "--"
      "^\r\t+\xE4\xFC\x7F";
  for (int round = 0; round < 60; ++round) {
    const bool nonumber = round % 3 == 0;
    sidefiles::ForbiddenListBuilder builder;
    if (round % 2 == 1) {
      for (const char* entry : {"ab", "kl", "x-y", "123"}) builder.add_line(entry);
    }
    const sidefiles::ForbiddenList forbidden = std::move(builder).finish();
    WordTable fast;
    WordTable slow;
    TestSink fast_sink(fast, forbidden);
    TestSink slow_sink(slow, forbidden);
    for (int piece = 0; piece < 40; ++piece) {
      std::string text;
      const size_t length = r() % 400;
      while (text.size() < length) {
        const int kind = static_cast<int>(r() % 10);
        if (kind < 3) {
          text.append(1 + r() % 3, ' ');
        } else {
          const size_t word_length = kind == 9 ? 50 + r() % 150 : 1 + r() % 12;
          // Mostly a few letters, so that words repeat; or digits with a rare letter, which may
          // stand in the second window a long word reaches.
          const bool digits = r() % 4 == 0;
          for (size_t i = 0; i < word_length; ++i) {
            if (r() % 4 == 0) {
              text += bytes[r() % bytes.size()];
            } else if (digits) {
              text += r() % 30 != 0 ? "0123456789"[r() % 10] : 'q';
            } else {
              text += "abkl"[r() % 4];
            }
          }
        }
      }
      read_word_by_word(text, nonumber, forbidden, slow, slow_sink);
      extract_words(intake::ConvertedText(text), nonumber, fast_sink);
    }
    ASSERT_EQ(fast.size(), slow.size()) << "round " << round;
    for (int64_t k = 1; k <= fast.size(); ++k) {
      ASSERT_EQ(fast.word_at(k), slow.word_at(k)) << "round " << round << " position " << k;
      ASSERT_EQ(fast.count_at(k), slow.count_at(k)) << "round " << round << " position " << k;
    }
    ASSERT_EQ(fast_sink.rejected, slow_sink.rejected) << "round " << round;
  }
}

// A random text, as above, with long words of hyphens and a few other bytes too, whose variants
// that fit keep only the last hyphens.
std::string random_words(std::mt19937& r, size_t length) {
  const std::string bytes = "abcdefghijklmnopqrstuvwxyz0123456789--^\r\t+\xE4\xFC\x7F";
  std::string text;
  while (text.size() < length) {
    const int kind = static_cast<int>(r() % 12);
    if (kind < 3) {
      text.append(1 + r() % 3, ' ');
    } else if (kind < 5) {
      // Hyphens with a few letters (and now and then a digit or a disallowed byte) among them.
      const size_t word_length = 1 + r() % 300;
      for (size_t i = 0; i < word_length; ++i) {
        text += r() % 12 != 0 ? '-' : r() % 20 != 0 ? "abkl"[r() % 4] : bytes[r() % bytes.size()];
      }
    } else {
      const size_t word_length = kind == 11 ? 50 + r() % 150 : 1 + r() % 12;
      for (size_t i = 0; i < word_length; ++i) {
        text += r() % 4 == 0 ? bytes[r() % bytes.size()] : "abkl"[r() % 4];
      }
    }
  }
  return text;
}

// A text cut anywhere into pieces, each cut inside a word going on in the next piece (or, at a
// space, the space left out as pieces are joined), gives what the whole text gives word by word.
TEST(WordExtraction, WordsOverPiecesAsWhole) {
  std::mt19937 r(8);
  for (int round = 0; round < 300; ++round) {
    const bool nonumber = round % 3 == 0;
    sidefiles::ForbiddenListBuilder builder;
    if (round % 2 == 1) builder.add_line("kl");
    const sidefiles::ForbiddenList forbidden = std::move(builder).finish();
    const std::string text = random_words(r, r() % 3000);
    WordTable whole;
    TestSink whole_sink(whole, forbidden);
    read_word_by_word(text, nonumber, forbidden, whole, whole_sink);
    WordTable parts;
    TestSink parts_sink(parts, forbidden);
    parts_sink.nonumber = nonumber;
    bool goes_on = false;
    for (size_t at = 0; at < text.size() || goes_on;) {
      size_t cut = std::min(text.size(), at + r() % (r() % 4 == 0 ? 300 : 20));
      bool to_next = cut < text.size();
      size_t next = cut;
      if (to_next && text[cut] == ' ' && r() % 2 == 0) {
        to_next = false;
        next = cut + 1;
      }
      intake::ConvertedText piece(std::string_view(text).substr(at, cut - at));
      piece.set_word_goes_on(goes_on, to_next);
      extract_words(piece, nonumber, parts_sink);
      goes_on = to_next;
      at = next;
      if (at >= text.size() && !goes_on) break;
    }
    ASSERT_EQ(parts.size(), whole.size()) << "round " << round;
    for (int64_t k = 1; k <= parts.size(); ++k) {
      ASSERT_EQ(parts.word_at(k), whole.word_at(k)) << "round " << round << " position " << k;
      ASSERT_EQ(parts.count_at(k), whole.count_at(k)) << "round " << round << " position " << k;
    }
    ASSERT_EQ(parts_sink.rejected, whole_sink.rejected) << "round " << round;
  }
}

}  // namespace
}  // namespace words
