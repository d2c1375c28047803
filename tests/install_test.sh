#!/usr/bin/env bash
# Installs into a temporary prefix and builds the Debian package, then checks the files they hold,
# the manual pages and lintian's verdict (when lintian is installed), and runs the installed
# program from each. Then it builds the pair once more with the version file on a local HTTP
# server and runs the update check from an install prefix and from the unpacked package, neither
# of them on the PATH.
#   install_test.sh BUILD_DIR
set -Eeuo pipefail
trap 'echo "install_test.sh: failed at line $LINENO: $BASH_COMMAND" >&2' ERR
build=$1
src=$(cd "$(dirname "$0")/.." && pwd)
tmp=$(mktemp -d)
server=
cleanup() {
  if [ -n "$server" ]; then kill "$server" 2>/dev/null || true; fi
  rm -rf "$tmp"
}
trap cleanup EXIT

# Mode and path of every file, relative to the prefix.
expected_files() {
  printf '%s\n' \
    '-rwxr-xr-x bin/sprachsieb' \
    '-rwxr-xr-x libexec/sprachsieb/fernlader.exe' \
    '-rw-r--r-- share/doc/sprachsieb/README.md' \
    '-rw-r--r-- share/doc/sprachsieb/changelog.gz' \
    '-rw-r--r-- share/doc/sprachsieb/copyright' \
    '-rw-r--r-- share/man/de/man1/sprachsieb.1.gz' \
    '-rw-r--r-- share/man/man1/sprachsieb.1.gz'
}
tree_files() {
  (cd "$1" && find . -type f -printf '%M %P\n' | sort -k2)
}

# Runs the program found in $1/bin on a one-line text.
check_analysis() {
  local bin=$1 work
  work=$(mktemp -d "$tmp/run-XXXXXX")
  printf 'Ein Haus am See\r\n' >"$work/t.txt"
  (cd "$work" && "$bin/sprachsieb" t.txt >"$work/out")
  grep -q '^3 Woerter gefunden\.$' "$work/out"
  [ "$(cat "$work/woerter.liste")" = "$(printf 'ein\r\nhaus\r\nsee\r')" ]
}

check_documents() {
  local share=$1 page
  zcat "$share/man/man1/sprachsieb.1.gz" | cmp - "$src/man/sprachsieb.1"
  zcat "$share/man/de/man1/sprachsieb.1.gz" | cmp - "$src/man/sprachsieb.de.1"
  zcat "$share/doc/sprachsieb/changelog.gz" | cmp - "$src/packaging/changelog"
  cmp "$share/doc/sprachsieb/copyright" "$src/packaging/copyright"
  for page in "$share/man/man1/sprachsieb.1.gz" "$share/man/de/man1/sprachsieb.1.gz"; do
    [ -z "$(zcat "$page" | LC_ALL=C.UTF-8 groff -ww -z -K utf8 -man 2>&1)" ]
    [ -z "$(LC_ALL=C.UTF-8 MANWIDTH=80 MAN_DISABLE_SECCOMP=1 man --warnings -E UTF-8 -l -Tutf8 -Z "$page" 2>&1 >/dev/null)" ]
    lexgrog "$page" | grep -q ': "sprachsieb - '
  done
}

# Without a symbol table: stripped.
check_stripped() {
  local program
  for program in "$@"; do
    ! readelf -S "$program" | grep -q '\.symtab'
  done
}

cmake --install "$build" --prefix "$tmp/prefix" >/dev/null
diff <(tree_files "$tmp/prefix") <(expected_files)
check_analysis "$tmp/prefix/bin"
check_documents "$tmp/prefix/share"

(cd "$build" && cpack -G DEB -B "$tmp/package" >"$tmp/cpack.log" 2>&1 || { cat "$tmp/cpack.log" >&2; false; })
deb=$(ls "$tmp"/package/sprachsieb_1.2_*.deb)
# Whole outputs first: grep -q on a pipe would end the writer early, which pipefail reports.
contents=$(dpkg-deb -c "$deb")
diff <(awk '$1 !~ /^d/ {sub("^\\./usr/", "", $6); print $1, $6}' <<<"$contents" | sort -k2) \
  <(expected_files)
# Directories 0755, everything owned by root.
[ -z "$(awk '$1 ~ /^d/ && $1 != "drwxr-xr-x"' <<<"$contents")" ]
[ -z "$(awk '$2 != "root/root"' <<<"$contents")" ]
info=$(dpkg-deb -I "$deb")
# The libcurl bound set by hand, higher than what dpkg-shlibdeps finds, and every package once.
depends=$(sed -n 's/^ Depends: //p' <<<"$info")
grep -q '^libcurl4 (>= 7\.85), .*libc6 (>= ' <<<"$depends"
[ -z "$(tr ',' '\n' <<<"$depends" | awk '{print $1}' | sort | uniq -d)" ]
# libidn2, which gives the A-labels of -idn, found by dpkg-shlibdeps as well.
grep -q 'libidn2-0 (>= ' <<<"$depends"
grep -q '^ Version: 1.2$' <<<"$info"
grep -q '^  \.$' <<<"$info"  # the extended description has two paragraphs
dpkg-deb -x "$deb" "$tmp/root"
diff <(tree_files "$tmp/root/usr") <(expected_files)
check_stripped "$tmp/root/usr/bin/sprachsieb" "$tmp/root/usr/libexec/sprachsieb/fernlader.exe"
check_analysis "$tmp/root/usr/bin"
check_documents "$tmp/root/usr/share"
if command -v lintian >/dev/null; then
  verdict=$(lintian --no-tag-display-limit "$deb" 2>/dev/null) || {
    printf '%s\n' "$verdict" >&2
    false
  }
  if grep -q '^[EW]: ' <<<"$verdict"; then
    printf 'lintian:\n%s\n' "$verdict" >&2
    false
  fi
else
  echo "lintian is not installed: the package was not checked by it"
fi

# The update check, with the version file on a local HTTP server. The address is a build setting,
# so the pair is built again for it.
port=$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
mkdir -p "$tmp/site/software"
printf '1.3\r\n' >"$tmp/site/software/woerter.version"
python3 -m http.server --bind 127.0.0.1 --directory "$tmp/site" "$port" >"$tmp/server.log" 2>&1 &
server=$!
cmake -S "$src" -B "$tmp/local" -G Ninja -DCMAKE_BUILD_TYPE=Release -DSPRACHSIEB_TESTS=OFF \
  -DVERSION_FILE_ADDRESS="http://127.0.0.1:$port/software/woerter.version" >/dev/null
cmake --build "$tmp/local" -j4 >/dev/null
for _ in $(seq 50); do
  env -i "$tmp/local/fernlader.exe" "===http://127.0.0.1:$port/" "$tmp/probe" 2>/dev/null && break
  sleep 0.1
done
cmake --install "$tmp/local" --prefix "$tmp/local-prefix" >/dev/null
(cd "$tmp/local" && cpack -G DEB -B "$tmp/local-package" >"$tmp/cpack.log" 2>&1 || { cat "$tmp/cpack.log" >&2; false; })
dpkg-deb -x "$(ls "$tmp"/local-package/sprachsieb_1.2_*.deb)" "$tmp/local-root"

# What the console shows from "Check update" on, for the newer version 1.3.
expected_update() {
  local frame
  frame=$(printf '%51s' '' | tr ' ' '*')
  printf 'Check update...\n%s\n' "$frame"
  printf '%s\n' '* Attention, new version    1.3 online!           *' \
    '* It'"'"'s a must version, because without            *' \
    '* this update the program does not                *' \
    '* run correct!                                    *' \
    '* Please download the new version using           *'
  printf '%-50s*\n%s\n' '* https://example.org/software/sprachsieb.html' "$frame"
}

# The PATH names only an empty directory: the shell can find the download program only in the
# directories that sprachsieb adds for its own location. Nothing else of the environment is
# passed on, no proxy setting either.
check_update() {
  local bin=$1 work
  work=$(mktemp -d "$tmp/update-XXXXXX")
  mkdir "$work/empty"
  (cd "$work" && env -i PATH="$work/empty" "$bin/sprachsieb" update >"$work/out" 2>"$work/err")
  sed -n '/^Check update/,$p' "$work/out" | cmp - <(expected_update)
  [ ! -s "$work/err" ]
  cmp "$work/woerter.version" "$tmp/site/software/woerter.version"
}

requests=$(grep -c 'GET /software/woerter.version' "$tmp/server.log" || true)
check_update "$tmp/local-prefix/bin"
check_update "$tmp/local-root/usr/bin"
[ "$(grep -c 'GET /software/woerter.version' "$tmp/server.log")" -eq $((requests + 2)) ]
echo "install and package ok"
