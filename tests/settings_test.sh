#!/usr/bin/env bash
# Configuring rejects settings that would break the banner, the notice or the download command.
#   settings_test.sh SOURCE_DIR
set -uo pipefail
src=$1
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fails() {
  if cmake -S "$src" -B "$tmp/b$RANDOM" -G Ninja -DSPRACHSIEB_TESTS=OFF -DSPRACHSIEB_DOWNLOADER=OFF "$@" >"$tmp/log" 2>&1; then
    echo "configure accepted $*" >&2
    exit 1
  fi
}
fails "-DCREDIT_TEXT=(c) zu kurz"
fails "-DWEB_PAGE_ADDRESS=https://a-very-long-host-name.example.org/software/sprachsieb.html"
fails "-DWEB_PAGE_ADDRESS=https://example.org/other.html"
fails "-DVERSION_FILE_ADDRESS=https://example.org/software/woerter.version;rm"
fails "-DVERSION_FILE_ADDRESS=https://example.org/software/woerter.version x"
fails "-DVERSION_FILE_ADDRESS=https://\$(id)/software/woerter.version"
fails "-DVERSION_FILE_ADDRESS=https://a\`b\`/software/woerter.version"
fails "-DVERSION_FILE_ADDRESS=https://example.org/software/other.version"
cmake -S "$src" -B "$tmp/good" -G Ninja -DSPRACHSIEB_TESTS=OFF -DSPRACHSIEB_DOWNLOADER=OFF \
  -DVERSION_FILE_ADDRESS=https://host.example:8080/software/woerter.version >/dev/null || exit 1
echo "settings checks ok"
