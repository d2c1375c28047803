#!/usr/bin/env bash
# Installs the Debian packages that the build and the tests need and that are missing, saying
# which; or stops with one line naming them when it cannot install. EXTRA_PACKAGES names more.
set -euo pipefail

need=()
have_cmd() { command -v "$1" >/dev/null 2>&1; }
have_pkg() { dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q "install ok installed"; }

have_cmd cmake || need+=(cmake)
have_cmd ninja || need+=(ninja-build)
have_cmd g++ || need+=(g++)
have_cmd python3 || need+=(python3)
# The package test needs dpkg-shlibdeps (dpkg-dev) and file, the manual page checks groff and man,
# the tests of read failures a FUSE file system written with python3-fusepy. libidn2 gives the
# A-labels of -idn; their test compares them with Python's idna on Debian's German manual pages
# and guide.
for pkg in libgtest-dev libcurl4-openssl-dev libidn2-dev pkg-config dpkg-dev file groff-base \
  man-db python3-fusepy python3-idna manpages-de debian-reference-de ${EXTRA_PACKAGES:-}; do
  have_pkg "$pkg" || need+=("$pkg")
done

if [ ${#need[@]} -eq 0 ]; then
  echo "Debian packages: all that the build needs are installed"
  exit 0
fi
if have_cmd apt-get && [ "$(id -u)" = 0 ]; then
  as_root=()
elif have_cmd apt-get && have_cmd sudo; then
  as_root=(sudo)
else
  echo "missing: ${need[*]} (install these Debian packages)" >&2
  exit 1
fi
echo "Debian packages: installing ${need[*]}"
log=$(mktemp)
trap 'rm -f "$log"' EXIT
"${as_root[@]}" apt-get update -qq >"$log" 2>&1 || true
if ! "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${need[@]}" \
  >>"$log" 2>&1; then
  cat "$log" >&2
  echo "setup.sh: installing ${need[*]} failed" >&2
  exit 1
fi
