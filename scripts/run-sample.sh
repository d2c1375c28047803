#!/usr/bin/env bash
# Builds the program and runs it on the German sample text in a scratch working directory, since
# the program writes its files into the working directory.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/setup.sh"
cmake --preset default -S "$root" >/dev/null
cmake --build "$root/build/default" >/dev/null
work=$(mktemp -d)
cp "$root/samples/stadtbummel.txt" "$work/"
cd "$work"
"$root/build/default/sprachsieb" stadtbummel.txt -nohtml
echo
echo "Files written in $work:"
ls -l "$work"
echo
echo "woerter.anzahl, first lines:"
head -n 10 woerter.anzahl | tr -d '\r'
