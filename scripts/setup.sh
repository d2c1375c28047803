#!/usr/bin/env bash
# Installs what the build and the tests need and is missing (Debian packages), or stops with
# one line naming what is missing when it cannot install.
set -euo pipefail

need=()
have_cmd() { command -v "$1" >/dev/null 2>&1; }
have_pkg() { dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q "install ok installed"; }

have_cmd cmake || need+=(cmake)
have_cmd ninja || need+=(ninja-build)
have_cmd g++ || need+=(g++)
have_cmd python3 || need+=(python3)
for pkg in libgtest-dev libcurl4-openssl-dev pkg-config ${EXTRA_PACKAGES:-}; do
  have_pkg "$pkg" || need+=("$pkg")
done

if [ ${#need[@]} -gt 0 ]; then
  if have_cmd apt-get && [ "$(id -u)" = 0 ]; then
    apt-get update -qq >/dev/null 2>&1 || true
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${need[@]}" >/dev/null
  elif have_cmd apt-get && have_cmd sudo; then
    sudo DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${need[@]}" >/dev/null
  else
    echo "missing: ${need[*]} (install these Debian packages)" >&2
    exit 1
  fi
fi
