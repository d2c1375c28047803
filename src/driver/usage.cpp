/*
 * Supplies the fixed German texts for help, for the version and for a missing file name. The
 * functions only return strings; the run chooses where they go. Help and version are printed as
 * they are, so they carry their own line ends, while the missing-name text passes through
 * Failures::report and has none.
 */
#include "driver/usage.hpp"

#include "driver/settings.hpp"

namespace driver {

// The adjacent literals join into one string, so a line of the help ends only where \n is written;
// the line with the quotation marks is made of two literals. The file names, options and exit
// statuses are plain text here, not taken from the constants the program uses, so a change to
// VERSION_FILE or to the EXIT_ values must be repeated by hand. run() prints this before the
// banner and the directory lock, so help also works while another run holds the directory.
std::string usage_text() {
  return "Benutzung: sprachsieb Dateiname [-nohtml] [-nonumber] [-idn]\n"
         "           sprachsieb - [-nohtml] [-nonumber] [-idn]\n"
         "           sprachsieb update\n"
         "           sprachsieb --help | -h | --version\n"
         "\n"
         "Listet alle Woerter einer Text- oder HTML-Datei, die als Domainname dienen koennten,\n"
         "nach Anzahl, alphabetisch und nach Laenge. Die Datei darf UTF-8, UTF-16 mit\n"
         "Byte-Order-Mark (\"Unicode\"), Windows- oder DOS-Text sein. \u00BB \u00AB und \u00AB "
         "\u00BB sind\n"
         "Anfuehrungszeichen; ein weiches Trennzeichen (&shy;) bleibt im Wort.\n"
         "\n"
         "  -           liest den Text von der Standardeingabe bis zu ihrem Ende, auch von einem\n"
         "              Terminal (Ende mit Strg-D); eine Datei namens - heisst ./-\n"
         "  -nohtml     entfernt Tags, Skripte, Stile und Kommentare, loest Zeichenreferenzen auf\n"
         "  -nonumber   nimmt keine Woerter mit Ziffern\n"
         "  -idn        schreibt auch die Woerter mit Umlauten, ß und Akzentbuchstaben als\n"
         "              internationalisierte Domainnamen nach woerter.idn: 3 bis 63 Zeichen,\n"
         "              die Domainregeln, die umgewandelte Form nicht verboten, mit A-Label\n"
         "              (IDNA2008, hoechstens 63 Bytes); Beispiel: \" 2 müller xn--mller-kva\"\n"
         "  update      laedt woerter.version mit fernlader.exe und meldet eine neuere Version\n"
         "  --help, -h  zeigt diese Hilfe\n"
         "  --version   zeigt Name und Version\n"
         "\n"
         "Pipes, FIFOs und Geraete werden bis zu ihrem Ende gelesen, in eine unbenannte\n"
         "Kopie im Arbeitsverzeichnis, und dann wie eine Datei mit denselben Bytes, z. B.\n"
         "  zcat texte.gz | sprachsieb - -nohtml\n"
         "\n"
         "Dateien im Arbeitsverzeichnis:\n"
         "  woerter.nicht          gelesen: verbotene Woerter, eines je Zeile; leer angelegt,\n"
         "                         wenn nichts dieses Namens da ist\n"
         "  woerter.sonderzeichen  geschrieben: Woerter mit nicht erlaubten Zeichen\n"
         "  woerter.anzahl         geschrieben: die Woerter mit ihrer Anzahl, nach Haeufigkeit\n"
         "  woerter.liste          geschrieben: die Woerter alphabetisch\n"
         "  woerter.laenge         geschrieben: die Woerter nach Laenge\n"
         "  woerter.idn            mit -idn geschrieben: Anzahl, Name und A-Label, nach\n"
         "                         Haeufigkeit\n"
         "  woerter.version        von update geladen und gelesen\n"
         "Die Ergebnisdateien werden erst ersetzt, wenn sie vollstaendig geschrieben sind.\n"
         "\n"
         "Rueckgabewert:\n"
         "  0  kein Fehler\n"
         "  1  eine Datei oder die Standardeingabe konnte nicht gelesen oder eine Datei nicht\n"
         "     geschrieben werden, oder update konnte die Versionsdatei nicht laden\n"
         "  2  kein Dateiname angegeben\n";
}

// The version is made a std::string first, because the literal before it needs a string operand to
// be joined with +.
std::string version_text() {
  return "sprachsieb " + std::string(PROGRAM_VERSION) + "\n";
}

// Kept to one line without the program's name, which report() puts in front. run_analysis tells it
// after the count of forbidden entries and still goes through its phases without a text; it then
// returns EXIT_USAGE before asking failures.any(), so the status is 2 and not 1.
std::string missing_name_text() {
  return "kein Dateiname angegeben (Benutzung: sprachsieb Dateiname [-nohtml] [-nonumber], "
         "sprachsieb update, sprachsieb --help)";
}

}  // namespace driver
