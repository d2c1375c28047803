#!/usr/bin/env bash
# Installs into a temporary prefix and builds the Debian package, then checks the files they hold
# and runs the installed program from each (its download program found beside it).
#   install_test.sh BUILD_DIR
set -euo pipefail
trap 'echo "install_test.sh: failed at line $LINENO: $BASH_COMMAND" >&2' ERR
build=$1
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

expected_files() {
  printf '%s\n' bin/fernlader.exe bin/sprachsieb share/doc/sprachsieb/README.md \
    share/man/de/man1/sprachsieb.1 share/man/man1/sprachsieb.1
}

# Runs the program found in $1/bin on a one-line text and in update mode.
check_runs() {
  local bin=$1 work
  work=$(mktemp -d "$tmp/run-XXXXXX")
  printf 'Ein Haus am See\r\n' > "$work/t.txt"
  (cd "$work" && "$bin/sprachsieb" t.txt >"$work/out" && grep -q '^3 Woerter gefunden\.$' "$work/out")
  [ "$(cat "$work/woerter.liste")" = "$(printf 'ein\r\nhaus\r\nsee\r')" ]
  local status=0
  (cd "$work" && env PATH=/usr/bin:/bin "$bin/sprachsieb" update >"$work/update.out" 2>&1) ||
    status=$?
  grep -q 'Check update' "$work/update.out"
  # The example host does not answer: status 1 with its message; a host that answers gives 0.
  [ "$status" -eq 0 ] || { [ "$status" -eq 1 ] &&
    grep -q '^sprachsieb: "woerter.version" konnte nicht geladen werden: fernlader.exe endete' \
      "$work/update.out"; }
  # The shell found the download program through the PATH the program extended: it ran and failed
  # on the example host, or succeeded; either way it was not "not found".
  ! grep -q 'fernlader.exe: not found' "$work/update.out"
}

cmake --install "$build" --prefix "$tmp/prefix" >/dev/null
diff <(cd "$tmp/prefix" && find . -type f | sed 's|^\./||' | sort) <(expected_files)
check_runs "$tmp/prefix/bin"
LC_ALL=C.UTF-8 groff -ww -z -K utf8 -man "$tmp/prefix/share/man/de/man1/sprachsieb.1"
LC_ALL=C.UTF-8 groff -ww -z -K utf8 -man "$tmp/prefix/share/man/man1/sprachsieb.1"

(cd "$build" && cpack -G DEB -B "$tmp/package" >/dev/null)
deb=$(ls "$tmp"/package/sprachsieb_1.2_*.deb)
diff <(dpkg-deb -c "$deb" | awk '{print $6}' | grep -v '/$' | sed 's|^\./usr/||' | sort) <(expected_files)
# Whole outputs first: grep -q on a pipe would end the writer early, which pipefail reports.
info=$(dpkg-deb -I "$deb")
grep -q 'Depends:.*libcurl4' <<<"$info"
grep -q 'Version: 1.2' <<<"$info"
dpkg-deb -x "$deb" "$tmp/extracted"
check_runs "$tmp/extracted/usr/bin"
echo "install and package ok"
