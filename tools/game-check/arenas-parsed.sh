#!/usr/bin/env bash
# Asks the game itself how many arenas it reads with a pack added to its
# data: starts the dedicated server (Debian's openarena-server) once with the
# pack in a private home folder and prints its "N arenas parsed" line and
# what it says about scripts it passes over. Compare the count without the
# pack, with it, and after `korvelin-cli save` of it.
#
#   tools/game-check/arenas-parsed.sh [PACK.pk3]
set -euo pipefail
engine=/usr/lib/ioquake3/ioq3ded
base=/usr/lib/openarena-server
if [ ! -x "$engine" ] || [ ! -d "$base/baseoa" ]; then
  echo "needs the game's server: apt-get install openarena-server" >&2
  exit 2
fi
home="$(mktemp -d)"
trap 'rm -rf "$home"' EXIT
mkdir -p "$home/baseoa"
[ $# -gt 0 ] && cp -- "$1" "$home/baseoa/"
timeout 20 "$engine" +set com_basegame baseoa +set fs_basepath "$base" +set fs_homepath "$home" \
  +set dedicated 1 +set sv_pure 0 +map oa_minia 2>&1 |
  grep -a "arenas parsed\|file too large\|Missing {\|Max infos exceeded" || true
