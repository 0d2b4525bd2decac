#!/usr/bin/env bash
# Builds the window and starts it on a folder of packs: the folder given, else
# the player's game folder (the game's home that holds packs, as the window
# finds it), else the demo folder of small packs that the build writes
# (build/default/demo/baseq3).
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

# Without a folder the window opens on the game's home that holds packs
# (the one `korvelin-cli games` lists); with none, on the demo packs.
if [ -z "$folder" ]; then
  data="${XDG_DATA_HOME:-$HOME/.local/share}"
  for home in "$HOME/.q3a/baseq3" "$data/Quake3/baseq3" "$HOME/.openarena/baseoa" "$data/OpenArena/baseoa" \
    "$HOME"/.var/app/*/data/baseq3 "$HOME"/.var/app/*/data/*/baseq3 "$HOME"/.var/app/*/data/baseoa; do
    if compgen -G "$home/*.[pP][kK]3" > /dev/null; then
      exec build/default/app/korvelin "$@"
    fi
  done
  folder="$PWD/build/default/demo/baseq3"
  echo "No game's home holds packs: opening the demo packs in $folder"
fi
exec build/default/app/korvelin "$folder" "$@"
