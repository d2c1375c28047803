/*
 * Builds the German console lines from the counts of each phase; the flag given to console_print
 * says whether the line is ended or left open for what follows.
 */
#include "driver/reports.hpp"

#include "text/console.hpp"
#include "text/text.hpp"

namespace driver {

void report_forbidden_count(int64_t entries) {
  text::console_print(text::int_text(entries) + " verbotene Domains eingelesen.", true);
}

void report_reading_start(const std::string& path) {
  text::console_print("Zu analysierende Datei: " + path, true);
  text::console_print("Einlesen", false);
}

void report_progress(int64_t before, int64_t now) {
  text::progress_dot(before, now);
}

// Ends the line that report_reading_start left open, after any progress dots.
void report_line_count(int64_t lines) {
  text::console_print(text::int_text(lines) + " Zeilen ", true);
}

void report_conversion_count(int64_t converted) {
  text::console_print(text::int_text(converted) + " Extrazeichen gewandelt.", true);
}

namespace {

void report_full_table(bool table_overflowed) {
  if (table_overflowed) {
    text::console_print(
        "Achtung: Die Wortliste ist voll, weitere neue Woerter wurden nicht gezaehlt.", true);
  }
}

}  // namespace

void report_words_found(int64_t distinct, bool table_overflowed) {
  // The total is known only now, so its dots come at once: 250 distinct words pass the 100th and
  // the 200th, which makes two.
  report_progress(0, distinct);
  text::console_print(text::int_text(distinct) + " Woerter gefunden.", true);
  report_full_table(table_overflowed);
}

// Unlike the words, the names get no dots.
void report_names_found(int64_t distinct, bool table_overflowed) {
  text::console_print(text::int_text(distinct) + " IDN-Woerter gefunden.", true);
  report_full_table(table_overflowed);
}

}  // namespace driver
