#!/usr/bin/env bash
# Installs the Debian packages that building needs, only when one is missing.
# With --tests, also what the test suite and the fuzz targets need, the
# package checks' tools among them.
set -euo pipefail

packages=(cmake ninja-build g++ pkg-config qt6-base-dev qt6-svg-dev libzip-dev libjpeg-dev fonts-dejavu-core
  qt6-translations-l10n)
if [ "${1:-}" = "--tests" ]; then
  shift
  packages+=(googletest libgtest-dev zip unzip desktop-file-utils clang libclang-rt-14-dev
    dpkg-dev file lintian man-db groff-base bash-completion appstream)
fi
packages+=("$@")

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

as_root=()
[ "$(id -u)" -eq 0 ] || as_root=(sudo)
echo "Installing: ${missing[*]}"
"${as_root[@]}" apt-get update -qq
DEBIAN_FRONTEND=noninteractive "${as_root[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
