#!/usr/bin/env bash
# The A-labels of woerter.idn agree with Python's idna package, an implementation of IDNA2008 of
# its own, on every name of a large real German text: Debian's German manual pages and its German
# system administration guide. Usage: idn_labels_test.sh BUILD_DIR
set -euo pipefail
program="$1/sprachsieb"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
{
  find /usr/share/man/de -name '*.gz' | LC_ALL=C sort | xargs -r zcat
  zcat /usr/share/debian-reference/debian-reference.de.txt.gz
} >"$work/deutsch.txt"
cd "$work"
SPRACHSIEB_WORKERS=1 "$program" deutsch.txt -idn >/dev/null
python3 - <<'PY'
import sys
import idna

names = 0
wrong = 0
with open("woerter.idn", encoding="utf-8", newline="") as f:
    for line in f:
        assert line.endswith("\r\n"), line
        _, count, name, label = line[:-2].split(" ")
        names += 1
        try:
            expected = idna.encode(name, uts46=False).decode("ascii")
        except idna.IDNAError as e:
            expected = "refused: %s" % e
        if expected != label:
            wrong += 1
            print("%s: %s, idna: %s" % (name, label, expected))
# The text holds thousands of names; a handful means the text or the run went wrong.
if names < 5000:
    sys.exit("only %d names" % names)
if wrong:
    sys.exit("%d of %d A-labels differ" % (wrong, names))
print("%d A-labels agree" % names)
PY
