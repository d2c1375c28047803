// The developer's measurement of the counting (SPRACHSIEB_MESSUNG): with the variable the run
// prints and writes exactly what it prints and writes without it, and adds one line on standard
// error that gives the counting thread's time, the words counted and the number of workers.
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "harness.hpp"
#include "model.hpp"

namespace e2e {
namespace {

// The three numbers of a measurement line, read by its form: the literal parts around runs of
// digits; nothing when the line has another form.
std::optional<std::vector<std::string>> measurement_numbers(const std::string& err) {
  const std::vector<std::string> parts = {"sprachsieb: Messung: Zaehlen ", " ns CPU-Zeit, ",
                                          " Registrierungen, ", " Threads\n"};
  std::vector<std::string> numbers;
  size_t at = 0;
  for (size_t i = 0; i < parts.size(); ++i) {
    if (err.compare(at, parts[i].size(), parts[i]) != 0) return std::nullopt;
    at += parts[i].size();
    if (i + 1 == parts.size()) break;
    const size_t digits = err.find_first_not_of("0123456789", at);
    if (digits == at || digits == std::string::npos) return std::nullopt;
    numbers.push_back(err.substr(at, digits - at));
    at = digits;
  }
  if (at != err.size()) return std::nullopt;
  return numbers;
}

TEST(Measurement, OneLineOnStandardErrorAndNothingElseChanges) {
  struct Case {
    std::string name;
    std::string text;
    std::string switches;
    std::string forbidden;
    // The words the table counts, in the order of the text, by the rules.
    std::vector<std::string> words;
  };
  const Case cases[] = {
      {"repeats, a hyphenated word, short and forbidden words",
       "Haus haus HAUS boot\r\nE-Mail im see ab\n",
       "",
       "see\n",
       {"haus", "haus", "haus", "boot", "e-mail", "email"}},
      {"markup, references and a comment",
       "<p>Stra&szlig;e und <b>Weg</b></p>\n<!-- kommentar -->haus\n",
       " -nohtml",
       "",
       {"strasse", "und", "weg", "haus"}},
      {"words with digits",
       "ab1 abc1 haus 2024 x-ray\n",
       "",
       "",
       {"ab1", "abc1", "haus", "x-ray", "xray"}},
      {"words with digits refused",
       "ab1 abc1 haus 2024 x-ray\n",
       " -nonumber",
       "",
       {"haus", "x-ray", "xray"}},
      {"no words", "a b 12 --\n", "", "", {}},
  };
  for (const Case& c : cases) {
    for (const std::string workers : {"1", "3"}) {
      for (const std::string value : {"1", ""}) {
        const std::string what = c.name + ", " + workers + " workers, value \"" + value + "\"";
        std::vector<std::string> args = {"text.txt"};
        if (!c.switches.empty()) args.push_back(c.switches.substr(1));

        Workdir plain_dir;
        plain_dir.write("text.txt", c.text);
        plain_dir.write("woerter.nicht", c.forbidden);
        RunSettings plain_settings;
        plain_settings.environment = {{"SPRACHSIEB_WORKERS", workers}};
        const RunResult plain = run_program(plain_dir, args, plain_settings);
        EXPECT_EQ(plain.exit_status, 0) << what;
        EXPECT_EQ(plain.err, "") << what;

        Workdir measured_dir;
        measured_dir.write("text.txt", c.text);
        measured_dir.write("woerter.nicht", c.forbidden);
        RunSettings measured_settings = plain_settings;
        measured_settings.environment.push_back({"SPRACHSIEB_MESSUNG", value});
        const RunResult measured = run_program(measured_dir, args, measured_settings);
        EXPECT_EQ(measured.exit_status, 0) << what;
        EXPECT_EQ(normalise_elapsed(measured.out), normalise_elapsed(plain.out)) << what;
        EXPECT_TRUE(measured_dir.files() == plain_dir.files()) << what;

        const std::optional<std::vector<std::string>> numbers = measurement_numbers(measured.err);
        ASSERT_TRUE(numbers) << what << ": " << measured.err;
        EXPECT_EQ((*numbers)[1], std::to_string(c.words.size())) << what;
        EXPECT_EQ((*numbers)[2], workers) << what;

        // The words by the rules give the files the run wrote.
        const std::map<std::string, std::string> model = model_result_files(c.words);
        for (const auto& [name, bytes] : model) {
          EXPECT_EQ(measured_dir.read(name), bytes) << what << ", " << name;
        }
      }
    }
  }
}

}  // namespace
}  // namespace e2e
