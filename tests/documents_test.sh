#!/usr/bin/env bash
# The README and both manual pages name the same options, files and exit statuses: each text's
# list of every kind must be exactly the list of the table below. Each also quotes the messages
# of the table (its lines joined, as a reader sees the text).
#   documents_test.sh SOURCE_DIR
set -euo pipefail
src=$1

# One line per item: its kind and its name.
items() {
  cat <<'TABLE'
option -
option -nohtml
option -nonumber
option -idn
option update
option --help
option -h
option --version
file woerter.nicht
file woerter.sonderzeichen
file woerter.anzahl
file woerter.liste
file woerter.laenge
file woerter.idn
file woerter.version
status 0
status 1
status 2
message sprachsieb: in diesem Verzeichnis laeuft schon eine Analyse
message ist groesser als 1 GB (1073741824 Bytes)
TABLE
}

# The text with its lines joined by single spaces, without the quotes of the manual pages.
joined_text() {
  sed -e 's/\\(lq//g; s/\\(rq//g; s/\\(Fo//g; s/\\(Fc//g; s/`//g' "$1" | tr -s ' \n' '  '
}

# The README: options are the items "- `name`" of "## Use", files the rows "| `name` |" of
# "## Files", exit statuses the rows "| status |" of "## Exit status and messages"; options also
# stand in the usage lines of "## Use".
readme_items() {
  awk '
    /^## / { section = substr($0, 4) }
    section == "Use" && match($0, /^- `[^`]+`/) { print "option", substr($0, 4, RLENGTH - 4) }
    section == "Files" && match($0, /^\| `[^`]+` \|/) { print "file", substr($0, 4, RLENGTH - 6) }
    section == "Exit status and messages" && match($0, /^\| [0-9]+ \|/) {
      print "status", substr($0, 3, RLENGTH - 4)
    }
  ' "$1"
}
readme_synopsis() {
  awk '/^## / { section = substr($0, 4) } section == "Use" && /^    sprachsieb/' "$1"
}

# A manual page: the tags of the .TP paragraphs in OPTIONS, FILES and EXIT STATUS, in English or
# German; options also stand in SYNOPSIS.
man_items() {
  awk '
    /^\.SH / {
      name = $0; sub(/^\.SH +/, "", name); gsub(/"/, "", name)
      kind = name == "OPTIONS" || name == "OPTIONEN" ? "option" \
           : name == "FILES" || name == "DATEIEN" ? "file" \
           : name == "EXIT STATUS" || name == "EXIT-STATUS" ? "status" : ""
      next
    }
    /^\.TP/ { tag = 1; next }
    tag && kind != "" {
      item = $0; sub(/^\.[BI]R? +/, "", item); gsub(/\\-/, "-", item); gsub(/"/, "", item)
      # ".BR \-\-help ", " \-h" tags two items.
      n = split(item, names, / *, +/)
      for (i = 1; i <= n; ++i) print kind, names[i]
    }
    { tag = 0 }
  ' "$1"
}
man_synopsis() {
  awk '/^\.SH / { s = $0 ~ /SYNOPSIS|UBERSICHT/; next } s { gsub(/\\-/, "-"); print }' "$1"
}

report=$(mktemp)
trap 'rm -f "$report"' EXIT
status=0
check() {
  local name=$1 file=$2 extract=$3 synopsis=$4 kind item
  local -A plural=([option]=options [file]=files [status]="exit statuses")
  for kind in option file status; do
    if ! diff <(items | awk -v k="$kind" '$1 == k' | sort) \
      <("$extract" "$file" | awk -v k="$kind" '$1 == k' | sort) >"$report"; then
      echo "$name: the ${plural[$kind]} differ from the table (< table, > $name):" >&2
      cat "$report" >&2
      status=1
    fi
  done
  while read -r kind item; do
    if ! "$synopsis" "$file" | grep -qwF -- "$item"; then
      echo "$name: the synopsis lacks $item" >&2
      status=1
    fi
  done < <(items | awk '$1 == "option"')
  while read -r kind item; do
    if ! joined_text "$file" | grep -qF -- "$item"; then
      echo "$name: the message is missing: $item" >&2
      status=1
    fi
  done < <(items | awk '$1 == "message"')
}
check README.md "$src/README.md" readme_items readme_synopsis
check sprachsieb.1 "$src/man/sprachsieb.1" man_items man_synopsis
check sprachsieb.de.1 "$src/man/sprachsieb.de.1" man_items man_synopsis
[ "$status" = 0 ] && echo "README and manual pages agree"
exit "$status"
