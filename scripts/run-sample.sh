#!/usr/bin/env bash
# Builds the program and runs it on the German sample text in a scratch working directory, since
# the program writes its files into the working directory. One line per step; a failing step shows
# its log.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
log=$(mktemp)
trap 'rm -f "$log"' EXIT
step() {
  local what=$1
  shift
  echo "$what"
  if ! "$@" >"$log" 2>&1; then
    cat "$log" >&2
    echo "run-sample.sh: failed: $what" >&2
    exit 1
  fi
}

bash "$root/scripts/setup.sh"
step "Configuring the build in build/default" cmake --preset default -S "$root"
step "Building sprachsieb and fernlader.exe" cmake --build "$root/build/default" \
  --target sprachsieb fernlader
work=$(mktemp -d)
cp "$root/samples/stadtbummel.txt" "$work/"
echo "Analysing samples/stadtbummel.txt with -nohtml in $work:"
(cd "$work" && "$root/build/default/sprachsieb" stadtbummel.txt -nohtml)
echo
echo "Files written in $work:"
ls -l "$work"
echo
echo "woerter.anzahl, first lines:"
head -n 10 "$work/woerter.anzahl" | tr -d '\r'
echo
echo "The program is $root/build/default/sprachsieb, its download program fernlader.exe beside it."
echo "Run it from there in the directory of your text, for example"
echo "    $root/build/default/sprachsieb text.txt -nohtml"
echo "or install both (see \"Install\" in README.md):"
echo "    cmake --install $root/build/default --prefix \"\$HOME/.local\""
