// Micro-benchmarks of the hot pieces of an analysis run.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "analysis/word_counting.hpp"
#include "intake/converted_text.hpp"
#include "intake/text_source.hpp"
#include "results/gap_sort.hpp"
#include "results/sort_orders.hpp"
#include "sidefiles/forbidden_list.hpp"
#include "words/numbered_counts.hpp"
#include "words/word_extraction.hpp"
#include "words/word_table.hpp"

namespace {

// The fixed seed gives the same 20,000 lines at each call, so the file and its size are equal in
// each benchmark that uses them. The words mix high bytes, a hyphen, digits, punctuation and tags.
std::vector<std::string> sample_lines() {
  std::mt19937 r(1);
  const char* words[] = {"Der",
                         "Stra\xDF"
                         "e",
                         "H\xE4user",
                         "und",
                         "Gr\xF6\xDF"
                         "e,",
                         "im",
                         "Wald-Weg",
                         "2006",
                         "caf\xE9",
                         "M\xFCller.",
                         "<b>fett</b>",
                         "Tag"};
  std::vector<std::string> lines;
  for (int i = 0; i < 20000; ++i) {
    std::string line = "  ";
    for (int k = 0; k < 10; ++k) line += std::string(words[r() % std::size(words)]) + " ";
    lines.push_back(line);
  }
  return lines;
}

// The sample as a file, for the intake path the program runs.
class SampleFile {
 public:
  SampleFile() {
    // mkstemp writes the name it chose over the X's, so it needs a writable buffer that ends in a
    // null byte, not the string itself.
    const std::string pattern =
        (std::filesystem::temp_directory_path() / "micro-bench-XXXXXX").string();
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    const int fd = ::mkstemp(name.data());
    path_ = name.data();
    std::string data;
    for (const auto& line : sample_lines()) data += line + "\n";
    bytes_ = data.size();
    benchmark::DoNotOptimize(::write(fd, data.data(), data.size()));
    ::close(fd);
  }
  // The file goes with the object, so a benchmark declares it before the source that reads it:
  // destruction runs in reverse order.
  ~SampleFile() { std::filesystem::remove(path_); }
  const std::string& path() const { return path_; }
  size_t bytes() const { return bytes_; }

 private:
  std::string path_;
  size_t bytes_ = 0;
};

// Reading, preparation and conversion, without markup removal (Arg 0) and with it (Arg 1).
void BM_TextSource(benchmark::State& state) {
  const SampleFile file;
  intake::ConvertedText piece;
  for (auto _ : state) {
    // A source is read through once, so each iteration makes its own, and its construction is part
    // of the time.
    intake::TextSource source(file.path(), state.range(0) != 0);
    while (source.next(piece)) benchmark::DoNotOptimize(piece.size());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * file.bytes()));
}
BENCHMARK(BM_TextSource)->Arg(0)->Arg(1);

// Word extraction and counting of the converted sample.
void BM_Extraction(benchmark::State& state) {
  const SampleFile file;
  std::vector<intake::ConvertedText> pieces;
  intake::TextSource source(file.path(), false);
  // Each piece is filled in place at the end of the vector, and a new one is added after each
  // success; the one that met the end of the text stays as the last. Reading and conversion are
  // thus done before the timed loop.
  for (pieces.emplace_back(); source.next(pieces.back());) pieces.emplace_back();
  const sidefiles::ForbiddenList forbidden;
  text::TextFile no_log;
  for (auto _ : state) {
    // A new table each time, or from the second iteration on all words would be known already.
    words::WordTable table;
    analysis::WordCounting counting(table, forbidden, no_log, false);
    for (const auto& piece : pieces) words::extract_words(piece, false, counting);
    benchmark::DoNotOptimize(table.size());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * file.bytes()));
}
BENCHMARK(BM_Extraction);

// For a million distinct words each number is used once: a million random draws from a million
// numbers would hit only about 63% of them. For 1000, each word comes about a thousand times.
std::vector<std::string> numbered_words(size_t distinct) {
  std::vector<std::string> w;
  std::mt19937 r(2);
  for (size_t i = 0; i < 1000000; ++i)
    w.push_back("wort" + std::to_string(distinct == 1000000 ? i : r() % distinct));
  return w;
}

void BM_RegisterMillion(benchmark::State& state) {
  // The strings are made before the loop, so only table work is timed: almost all repeats for
  // 1000, new words alone for 1000000.
  const auto words_list = numbered_words(static_cast<size_t>(state.range(0)));
  for (auto _ : state) {
    words::WordTable table;
    for (const auto& w : words_list) table.register_word(w);
    benchmark::DoNotOptimize(table.size());
  }
}
BENCHMARK(BM_RegisterMillion)->Arg(1000)->Arg(1000000)->Unit(benchmark::kMillisecond);

// The counting thread's replay of word numbers, one registration at a time: a stream of
// Zipf-like frequencies over `distinct` numbers handed out in no order, as the workers do.
void BM_ReplayNumbers(benchmark::State& state) {
  const auto distinct = static_cast<uint32_t>(state.range(0));
  std::mt19937 r(4);
  // Maps a rank to a word number; without the shuffle the frequent words would all have the lowest
  // numbers and lie side by side.
  std::vector<uint32_t> shuffled(distinct);
  for (uint32_t i = 0; i < distinct; ++i) shuffled[i] = i;
  std::shuffle(shuffled.begin(), shuffled.end(), r);
  std::vector<uint32_t> numbers(4'000'000);
  for (uint32_t& n : numbers) {
    // A rank with probability about 1 / rank: the exponent of a uniform draw.
    const double u = std::uniform_real_distribution<double>(0, std::log(distinct))(r);
    // exp(u) lies between 1 and `distinct`, so one less is an index from 0. Index 0 is drawn when
    // u is below ln 2: for 60000 numbers that is 0.69 of 11.0, about 6% of the stream. The minimum
    // catches rounding at the upper end, where exp(u) may pass `distinct`.
    n = shuffled[std::min<uint32_t>(distinct - 1, static_cast<uint32_t>(std::exp(u)) - 1)];
  }
  for (auto _ : state) {
    words::NumberedCounts counts(words::MAX_WORDS, distinct);
    // The numbers go in batches of 4096; 4,000,000 is no multiple of that, so the minimum cuts the
    // last batch to 2304.
    for (size_t at = 0; at < numbers.size(); at += 4096)
      counts.count(numbers.data() + at, std::min<size_t>(4096, numbers.size() - at));
    benchmark::DoNotOptimize(counts.size());
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * numbers.size()));
}
BENCHMARK(BM_ReplayNumbers)->Arg(60000)->Arg(1000000)->Unit(benchmark::kMillisecond);

void BM_GapSortMillion(benchmark::State& state) {
  words::WordTable base;
  std::mt19937 r(3);
  for (size_t i = 0; i < 1000000; ++i) {
    // Up to ten digits and 0 to 19 x's give lengths from 2 to 30, so that sorting by length has
    // work to do.
    std::string w = "w" + std::to_string(r()) + std::string(r() % 20, 'x');
    base.register_word(w);
    // About a quarter of the words are registered twice, so nearly all counts are 1 or 2 and the
    // sort by count meets long runs of equals.
    if (r() % 4 == 0) base.register_word(w);
  }
  // Each sort as the results make it, from the order the one before left.
  const auto rule = static_cast<results::SortRule>(state.range(0));
  // These orders are made once, outside the timed loop: the count order is the input of the
  // alphabetical sort, and the alphabetical order that of the sort by length.
  const results::SortedOrder by_count = results::by_count_order(base);
  const std::vector<uint32_t> ranks = base.alphabetical_ranks();
  const std::vector<uint32_t> alphabetical = results::alphabetical_order(ranks);
  for (auto _ : state) {
    switch (rule) {
      case results::SortRule::by_count:
        benchmark::DoNotOptimize(results::by_count_order(base).passes);
        break;
      // The ranks are computed again in each iteration, so this time covers ranking as well as the
      // passes; `ranks` above serves only the preparation.
      case results::SortRule::alphabetical:
        benchmark::DoNotOptimize(
            results::alphabetical_passes(by_count.order, base.alphabetical_ranks()));
        break;
      case results::SortRule::by_length:
        benchmark::DoNotOptimize(results::by_length_order(base, alphabetical).passes);
        break;
    }
  }
}
// The arguments are cast to SortRule, so they must stay in step with its values: one that no case
// names would time an empty loop.
BENCHMARK(BM_GapSortMillion)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

void BM_ForbiddenLookup(benchmark::State& state) {
  sidefiles::ForbiddenListBuilder builder;
  std::mt19937 r(4);
  // Entries begin with "eintrag" and probes with "wort", so no probe equals an entry.
  for (int i = 0; i < 100000; ++i) builder.add_line("eintrag" + std::to_string(r()) + "wort");
  // finish() is called on an rvalue: the builder is given up here and must not be used afterwards.
  const sidefiles::ForbiddenList list = std::move(builder).finish();
  std::vector<std::string> probes;
  for (int i = 0; i < 10000; ++i) probes.push_back("wort" + std::to_string(r() % 100000));
  for (auto _ : state) {
    for (const auto& p : probes) benchmark::DoNotOptimize(sidefiles::is_forbidden(list, p));
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * probes.size()));
}
BENCHMARK(BM_ForbiddenLookup);

// Words of one to four syllables, as names in a list or words of a text are.
std::string syllable_word(std::mt19937& r) {
  static const char* const syllables[] = {
      "ber",  "gen",  "ten",  "lich", "keit", "ung",  "haus", "stadt", "wald", "feld",
      "ver",  "zu",   "an",   "ein",  "aus",  "mit",  "nach", "vor",   "un",   "er",
      "be",   "ge",   "ent",  "sch",  "stra", "bahn", "berg", "bach",  "dorf", "hof",
      "land", "zeit", "wort", "bild", "buch", "kind", "heit", "tag",   "weg",  "stein",
      "ma",   "li",   "ne",   "ro",   "ta",   "ki",   "so",   "le",    "ri",   "holz"};
  std::string w;
  // With syllables of two to five letters, words are 2 to 20 letters long.
  const size_t parts = 1 + r() % 4;
  for (size_t k = 0; k < parts; ++k) w += syllables[r() % std::size(syllables)];
  return w;
}

// The cost of one lookup for a list of range(0) entries: the same words are looked up in each.
void BM_ForbiddenLookupByListSize(benchmark::State& state) {
  sidefiles::ForbiddenListBuilder builder;
  std::mt19937 r(5);
  for (int64_t i = 0; i < state.range(0); ++i) {
    std::string entry = syllable_word(r);
    // Of any 15 entries in a row 7 are altered and 8 stay plain words, which are the ones a probe
    // can equal.
    if (i % 3 == 0) entry += "-" + std::to_string(i);
    if (i % 5 == 0) entry = "  " + entry + (i % 2 ? ".de" : ".com");
    builder.add_line(entry);
  }
  const sidefiles::ForbiddenList list = std::move(builder).finish();
  // The probes have their own generator: drawn from `r`, they would depend on how many entries
  // were made before, and the list sizes could not be compared.
  std::mt19937 p(6);
  std::vector<std::string> probes;
  for (int i = 0; i < 100000; ++i) {
    std::string w = syllable_word(p);
    // Drops the words that are a single two-letter syllable, about 7.5%, so some 92,500 probes
    // remain and the rates below use probes.size().
    if (w.size() >= 3) probes.push_back(w);
  }
  int64_t found = 0;
  for (auto _ : state) {
    for (const auto& w : probes) found += sidefiles::is_forbidden(list, w);
  }
  // The share of probes found, between 0 and 1: `found` grows with each iteration, so it is
  // divided by their number too.
  state.counters["forbidden"] = static_cast<double>(found) /
                                static_cast<double>(state.iterations()) /
                                static_cast<double>(probes.size());
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * probes.size()));
}
// One iteration is a pass over all probes. The library may call the function several times to
// settle the iteration count, and the list is then built anew each time, which takes long for the
// largest size without being timed.
BENCHMARK(BM_ForbiddenLookupByListSize)
    ->Arg(100)
    ->Arg(100000)
    ->Arg(10000000)
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
