// The console lines in which the phases of an analysis report what they found. Lines that a
// phase's progress dots continue are left open.
#pragma once

#include <cstdint>
#include <string>

namespace driver {

void report_forbidden_count(int64_t entries);
// "Zu analysierende Datei: " with the name, then "Einlesen", left open for the dots.
void report_reading_start(const std::string& path);
// The dots for the 100th, 200th, ... item among the items after `before` up to `now`.
void report_progress(int64_t before, int64_t now);
void report_line_count(int64_t lines);
void report_conversion_count(int64_t converted);
// The dots for every 100 distinct words, their number, and the warning of a full table.
void report_words_found(int64_t distinct, bool table_overflowed);
// With -idn: the number of distinct names, and the warning of a full table.
void report_names_found(int64_t distinct, bool table_overflowed);

}  // namespace driver
