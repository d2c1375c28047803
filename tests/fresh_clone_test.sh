#!/usr/bin/env bash
# What a new user does on a fresh clone: scripts/run-sample.sh, then the install line it prints,
# then the README's package line. Both must work on what run-sample.sh built, and nothing else.
#   fresh_clone_test.sh SOURCE_DIR
set -Eeuo pipefail
trap 'echo "fresh_clone_test.sh: failed at line $LINENO: $BASH_COMMAND" >&2' ERR
src=$1
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

# The files a clone of this state holds: those git tracks, as they are now.
mkdir "$tmp/clone" "$tmp/home"
git -C "$src" ls-files -z | (cd "$src" && xargs -0 cp -a --parents -t "$tmp/clone")
cd "$tmp/clone"

if ! bash scripts/run-sample.sh >"$tmp/sample.log" 2>&1; then
  cat "$tmp/sample.log" >&2
  false
fi
install_line=$(tail -n 1 "$tmp/sample.log")
[[ $install_line == "    cmake --install $tmp/clone/build/default --prefix \"\$HOME/.local\"" ]]
HOME="$tmp/home" bash -c "$install_line" >"$tmp/install.log" 2>&1 || { cat "$tmp/install.log" >&2; false; }
for f in bin/sprachsieb libexec/sprachsieb/fernlader.exe share/man/man1/sprachsieb.1.gz \
  share/man/de/man1/sprachsieb.1.gz share/doc/sprachsieb/changelog.gz; do
  [ -f "$tmp/home/.local/$f" ]
done

package_line=$(grep -m 1 'cpack -G DEB' README.md | sed 's/^ *//')
[ "$package_line" = "cd build/default && cpack -G DEB" ]
bash -c "$package_line" >"$tmp/cpack.log" 2>&1 || { cat "$tmp/cpack.log" >&2; false; }
deb=$(ls build/default/sprachsieb_1.2_*.deb)
depends=$(dpkg-deb -f "$deb" Depends)
[ -z "$(tr ',' '\n' <<<"$depends" | awk '{print $1}' | sort | uniq -d)" ]
echo "fresh clone: run-sample, install and package ok"
