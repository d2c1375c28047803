/*
 * Runs extract_names on pairs of a text and its converted form and compares what the sink
 * received, order included, with the expected list.
 */
#include "idn/idn_words.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace idn {
namespace {

struct Collected final : NameSink {
  void found(std::string_view name, std::string_view converted) override {
    // The slash joins a name and its converted form, so that one comparison covers both.
    names.push_back(std::string(name) + "/" + std::string(converted));
  }
  std::vector<std::string> names;
};

struct Extraction {
  const char* names;
  const char* converted;
  bool nonumber;
  std::vector<std::string> expected;
};

TEST(IdnWords, NamesWithTheirConvertedForms) {
  // Literals are split after an escape where a letter such as "b" or "e" follows, since it would
  // be read as another hex digit. "zü-ab" has its hyphen third, so only "züab" comes out; "üb" is
  // too short with two characters. A Greek letter spoils its own word but not the next one, and a
  // "u" with a combining diaeresis is no letter that a name may hold.
  const Extraction cases[] = {
      {"das m\xC3\xBCller haus", "das mueller haus", false, {"m\xC3\xBCller/mueller"}},
      // A shorter converted word before moves the later ones: é is two bytes, e one.
      {"\xC3\xA9\xC3\xA9\xC3\xA9 x \xC3\xA4rger",
       "eee x aerger",
       false,
       {"\xC3\xA9\xC3\xA9\xC3\xA9/eee", "\xC3\xA4rger/aerger"}},
      {"gr\xC3\xBC\xC3\x9F-gott",
       "gruess-gott",
       false,
       {"gr\xC3\xBC\xC3\x9F-gott/gruess-gott", "gr\xC3\xBC\xC3\x9Fgott/gruessgott"}},
      {"z\xC3\xBC-ab -\xC3\xBC"
       "ber",
       "zue-ab -ueber",
       false,
       {"z\xC3\xBC"
        "ab/zueab",
        "\xC3\xBC"
        "ber/ueber"}},
      {"\xC3\xBC"
       "b \xC3\xBC"
       "ber",
       "ueb ueber",
       false,
       {"\xC3\xBC"
        "ber/ueber"}},
      {"m\xC3\xBCller2 x", "mueller2 x", true, {}},
      {"m\xC3\xBCller2 x", "mueller2 x", false, {"m\xC3\xBCller2/mueller2"}},
      {"m\xC3\xBCller\xCE\xB1 stra\xC3\x9F"
       "e",
       "mueller\xCE\xB1 strasse",
       false,
       {"stra\xC3\x9F"
        "e/strasse"}},
      {"mu\xCC\x88ller", "mu\xCC\x88ller", false, {}},
      {"\x81"
       "ab \xC3\xA4"
       "\x8D",
       "\x81"
       "ab ae\x8D",
       false,
       {}},
  };
  for (const Extraction& c : cases) {
    Collected sink;
    extract_names(c.names, c.converted, c.nonumber, sink);
    EXPECT_EQ(sink.names, c.expected) << c.names;
  }
}

// The word has 103 characters, so the search begins with 40 hyphens dropped, which leaves 63. The
// variants from 40 to 99 dropped still begin with a hyphen and are refused; with all 100 dropped,
// "äbc" is left, just long enough with 3 characters.
TEST(IdnWords, LongWordsOfHyphensGiveOnlyTheShortVariants) {
  // 100 hyphens and "\xC3\xA4" "bc": only the variants of at most 63 characters are looked at.
  const std::string word = std::string(100, '-') +
                           "\xC3\xA4"
                           "bc";
  // It is a byte longer than the word's characters, but has the same 100 hyphens, which is what
  // pairs the variants.
  const std::string converted = std::string(100, '-') + "aebc";
  Collected sink;
  extract_names(word, converted, false, sink);
  // back() needs a name to be there, so an empty result ends the test here.
  ASSERT_FALSE(sink.names.empty());
  EXPECT_EQ(sink.names.back(),
            "\xC3\xA4"
            "bc/aebc");
  EXPECT_EQ(sink.names.size(), 1u);
}

}  // namespace
}  // namespace idn
