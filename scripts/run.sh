#!/usr/bin/env bash
# Builds the window and starts it on a folder of packs: the folder given, else
# the player's game folder ~/.q3a/baseq3 when there is one, else the demo
# folder of small packs that the build writes (build/default/demo/baseq3).
set -euo pipefail

folder=""
if [ $# -gt 0 ]; then
  # Taken from where the command was typed, before moving to the checkout.
  folder="$(realpath -m -- "$1")"
  shift
fi

cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake --preset default -DKORVELIN_BUILD_TESTS=OFF
cmake --build --preset default --target korvelin korvelin-cli korvelin_demo

if [ -z "$folder" ]; then
  if [ -d "$HOME/.q3a/baseq3" ]; then
    folder="$HOME/.q3a/baseq3"
  else
    folder="$PWD/build/default/demo/baseq3"
    echo "No game folder at ~/.q3a/baseq3: opening the demo packs in $folder"
  fi
fi
exec build/default/app/korvelin "$folder" "$@"
