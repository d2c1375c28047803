#include "intake/text_source.hpp"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "temp_dir.hpp"

namespace intake {
namespace {

// A file named "text" in a fresh temporary directory, which goes when the test ends.
struct TempFile {
  test_support::TempDir dir{"text-source"};
  std::string path = (dir.path / "text").string();
};

// What extraction can see of the converted text: its words, and each decoded character with
// the word it stands in and its place there. A word may go on from one piece to the next.
struct Seen {
  std::vector<std::string> words;
  std::vector<std::string> decoded;
  int64_t lines = 0;
  int64_t converted = 0;
  std::string open_word;  // goes on in the next piece
  bool operator==(const Seen&) const = default;
};

void PrintTo(const Seen& s, std::ostream* os) {
  *os << "lines " << s.lines << " converted " << s.converted << " open [" << s.open_word
      << "] words";
  for (const std::string& w : s.words) *os << " [" << w << "]";
  *os << " decoded";
  for (const std::string& d : s.decoded) *os << " " << d;
}

void see(const ConvertedText& piece, Seen& seen) {
  const std::string_view text = piece.text();
  EXPECT_TRUE(piece.begins_in_word() || seen.open_word.empty());
  std::string& word = seen.open_word;
  size_t d = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == ' ') {
      if (!word.empty()) seen.words.push_back(word);
      word.clear();
      continue;
    }
    for (; d < piece.decoded().size() && piece.decoded()[d].offset == i; ++d) {
      seen.decoded.push_back(std::to_string(seen.words.size() + 1) + ":" +
                             std::to_string(word.size()) + ":" +
                             std::to_string(piece.decoded()[d].code));
    }
    word.push_back(text[i]);
  }
  if (!piece.ends_in_word()) {
    if (!word.empty()) seen.words.push_back(word);
    word.clear();
  }
}

Seen read_all(const std::string& path, bool nohtml, LineReader::Sizes sizes) {
  TextSource source(path, nohtml, sizes);
  Seen seen;
  ConvertedText piece;
  while (source.next(piece)) see(piece, seen);
  seen.lines = source.line_count();
  seen.converted = source.converted_count();
  return seen;
}

// The same through blocks, each converted on its own, as the workers do: from the markup state
// the block guessed, and again from the state at the end of the block before when that differs,
// as the consumer does; a long line waits for that state.
Seen read_all_in_blocks(const std::string& path, bool nohtml, LineReader::Sizes sizes,
                        size_t fill) {
  TextSource source(path, nohtml, sizes);
  Seen seen;
  TextBlock block;
  ConvertedText piece;
  MarkupState known;
  while (source.next_block(block, fill)) {
    if (block.empty()) {
      EXPECT_TRUE(source.needs_markup_state());
      source.set_markup_state(known);
      continue;
    }
    TextBlock::Counts counts = block.convert(piece);
    if (block.guessed() && block.markup_start().open != known.open) {
      block.set_markup_start(known);
      counts = block.convert(piece);
    }
    known = block.markup_end();
    seen.lines += counts.lines;
    seen.converted += counts.converted;
    see(piece, seen);
  }
  return seen;
}

std::string random_text(std::mt19937& r) {
  static const char* const parts[] = {"Haus",
                                      "see-",
                                      "Boot",
                                      "-",
                                      " ",
                                      "  ",
                                      "\t",
                                      "<b>",
                                      "</b>",
                                      "<a href=\"x y\">",
                                      "<i",
                                      ">",
                                      "<!-- a -- b ",
                                      "-->",
                                      "<script>",
                                      "x < y",
                                      "</script >",
                                      "<style a=b>",
                                      "</style",
                                      "&auml;",
                                      "&#228;",
                                      "&#xE4;",
                                      "&amp",
                                      "&foo;",
                                      "\xE4",
                                      "\xC3\xBC",
                                      "\r",
                                      "M\xFCller",
                                      "e-mail",
                                      "123",
                                      "a1-b2",
                                      "\xE2\x82\xAC",
                                      "&#8364;",
                                      "x\x00y"};
  // Long words: bytes that are no word ends, and markup, references and UTF-8 characters that a
  // cut inside the word must not break.
  static const char* const in_word[] = {
      "a",       "-",    "--",    "<",    "<b",   "<!--", "-->",  "<script",  "</script",
      "</style", "&",    "&auml", ";",    "&#22", "8;",   "\xC3", "\xC3\xBC", "\xE2\x82",
      "\xAC",    "\xE4", "\r",    "\xAD", "\xA0", "x>y",  "#"};
  std::string text;
  const int lines = 1 + static_cast<int>(r() % 12);
  for (int l = 0; l < lines; ++l) {
    const size_t length = r() % 4 == 0 ? 200 + r() % 3000 : r() % 60;
    std::string line;
    while (line.size() < length) {
      if (r() % 40 == 0) {
        const size_t word = line.size() + r() % 600;
        while (line.size() < word) line += in_word[r() % std::size(in_word)];
        continue;
      }
      const char* part = parts[r() % std::size(parts)];
      line += std::string_view(part, part == parts[std::size(parts) - 1] ? 3 : std::strlen(part));
    }
    // An end that the end-of-line rules take away in part: a hyphen and spaces before a 0x00
    // byte and what follows it, or before a CR.
    if (r() % 3 == 0) {
      line += "-" + std::string(1 + r() % 5, ' ') + (r() % 2 ? std::string("\0z z", 4) : "\r");
    }
    text += line;
    if (l + 1 < lines || r() % 2 == 0) text += r() % 3 == 0 ? "\r\n" : "\n";
  }
  return text;
}

// A long line read in pieces gives exactly what it gives read whole: the same words, the same
// decoded characters in them, the same counts.
TEST(TextSource, LinesInPiecesReadAsWholeLines) {
  const TempFile file;
  const std::string& path = file.path;
  std::mt19937 r(11);
  for (int round = 0; round < 2000; ++round) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << random_text(r);
    const LineReader::Sizes small{64 + r() % 200, 1 + r() % 80};
    for (const bool nohtml : {false, true}) {
      const Seen whole = read_all(path, nohtml, {});
      const Seen pieces = read_all(path, nohtml, small);
      ASSERT_EQ(whole.words, pieces.words) << "round " << round << " nohtml " << nohtml;
      ASSERT_EQ(whole, pieces) << "round " << round << " nohtml " << nohtml;
    }
  }
}

// Blocks of any size, converted one by one, give what the pieces give.
TEST(TextSource, BlocksGiveWhatPiecesGive) {
  const TempFile file;
  const std::string& path = file.path;
  std::mt19937 r(12);
  for (int round = 0; round < 1000; ++round) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << random_text(r);
    const LineReader::Sizes small{64 + r() % 200, 1 + r() % 80};
    const size_t fill = 1 + r() % 300;
    for (const bool nohtml : {false, true}) {
      const Seen pieces = read_all(path, nohtml, {});
      ASSERT_EQ(pieces, read_all_in_blocks(path, nohtml, {}, fill)) << "round " << round;
      ASSERT_EQ(pieces, read_all_in_blocks(path, nohtml, small, fill)) << "round " << round;
    }
  }
}

}  // namespace
}  // namespace intake
