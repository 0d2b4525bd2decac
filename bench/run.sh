#!/usr/bin/env bash
# Times korvelin-cli and the window against the tools a player would otherwise
# use (see bench/README.md): installs what is missing, builds in Release in its
# own build folder, makes the data in a temporary folder and prints every
# ratio against its goal.
#
#   bench/run.sh [--rounds N] [--keep] [--data DIR] [--cli PATH] [--results FILE]
#
#   --rounds N     timed rounds per pair, each running every command once
#                  (default 7; the figures on record use at least 5)
#   --keep         keep the data folder afterwards (its path is printed)
#   --data DIR     time on data kept earlier instead of making new data
#   --cli PATH     time this korvelin-cli instead of building anything (the
#                  window harness is then not timed)
#   --results FILE also write the figures as JSON to FILE
#
# The build folder is build/bench, or KORVELIN_BENCH_BUILD; the data goes
# under TMPDIR (about 3 GB, plus copies of the 200 MB pack while timing).
set -euo pipefail
self="$(realpath "$0")"
cd "$(dirname "$self")/.."
root=$(pwd)

rounds=7
keep=0
data=""
cli=""
results=""
while [ $# -gt 0 ]; do
  case "$1" in
    --rounds|--data|--cli|--results)
      [ $# -ge 2 ] || { echo "bench/run.sh: $1 needs a value" >&2; exit 2; } ;;
  esac
  case "$1" in
    --rounds) rounds="$2"; shift 2 ;;
    --keep) keep=1; shift ;;
    --data) data="$(cd "$2" && pwd)"; keep=1; shift 2 ;;
    --cli) cli="$(realpath "$2")"; shift 2 ;;
    --results) results="$(realpath -m "$2")"; shift 2 ;;
    -h|--help) awk 'NR > 1 && /^#/ { sub(/^# ?/, ""); print; next } NR > 1 { exit }' "$self"; exit 0 ;;
    *) echo "bench/run.sh: unknown option '$1' (try --help)" >&2; exit 2 ;;
  esac
done

needed=(hyperfine time zip unzip python3-pil)
command -v python3 >/dev/null || needed+=(python3)
scripts/install-deps.sh "${needed[@]}"

build="${KORVELIN_BENCH_BUILD:-$root/build/bench}"
window=""
if [ -z "$cli" ]; then
  echo "Building korvelin-cli (Release) in $build"
  mkdir -p "$build"
  log="$build/bench-build.log"
  if cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
       -DKORVELIN_BUILD_TESTS=OFF -DKORVELIN_BUILD_BENCH=ON >"$log" 2>&1 &&
     cmake --build "$build" --target korvelin-cli >>"$log" 2>&1; then
    cli="$build/app/korvelin-cli"
  else
    tail -n 20 "$log"
    echo "korvelin-cli did not build (whole log: $log): timing the references only"
  fi
  # The window harness exists once the top-level build adds bench/.
  if grep -q '^[[:space:]]*add_subdirectory(bench)' CMakeLists.txt; then
    if cmake --build "$build" --target korvelin-window-timing >>"$log" 2>&1; then
      window="$build/bench/korvelin-window-timing"
    else
      echo "the window timing harness did not build (whole log: $log)"
    fi
  else
    echo "the window timing harness is not built: CMakeLists.txt does not add bench/ yet"
  fi
fi

if [ -z "$data" ]; then
  base="${TMPDIR:-/tmp}"
  free_kib=$(df -Pk "$base" | awk 'NR == 2 { print $4 }')
  if [ "$free_kib" -lt $((5 * 1024 * 1024)) ]; then
    echo "bench/run.sh: $base has less than 5 GB free; set TMPDIR to a roomier folder" >&2
    exit 1
  fi
  data="$(mktemp -d "$base/korvelin-bench.XXXXXX")"
  if [ "$keep" -eq 0 ]; then
    trap 'rm -rf "$data"' EXIT
  fi
  echo "Making the data in $data"
  PYTHONDONTWRITEBYTECODE=1 python3 bench/generate/datasets.py "$data"
  # Real JPEG level shots need Pillow: Debian's, for Debian's own python3.
  PYTHONDONTWRITEBYTECODE=1 /usr/bin/python3 bench/generate/downloads.py "$data"
fi

commit="$(git rev-parse --short HEAD 2>/dev/null || echo unknown)"
if [ -n "$(git status --porcelain --untracked-files=no 2>/dev/null)" ]; then
  commit="$commit with uncommitted changes"
fi
echo
echo "Commit:  $commit"
echo "Machine: $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2- | sed 's/^ *//'), $(nproc) cores, $(date -u '+%Y-%m-%d %H:%M UTC')"
echo "Rounds:  $rounds per pair, after one warm-up round"

PYTHONDONTWRITEBYTECODE=1 python3 bench/measure.py --data "$data" --cli "$cli" \
  --window "$window" --rounds "$rounds" ${results:+--results "$results"}

# The doctor and the filter at scale, first and second runs (bench/scale.py).
if [ -n "$cli" ] && [ -d "$data/downloads2000" ]; then
  PYTHONDONTWRITEBYTECODE=1 python3 bench/scale.py --cli "$cli" --rounds "$rounds" \
    "$data/downloads2000" "$data/downloads5000"
  # A save in a folder with Korvelin's own pack against one into the map pack.
  PYTHONDONTWRITEBYTECODE=1 python3 bench/own_save.py --cli "$cli" --rounds "$rounds" \
    "$data/downloads2000"
fi

if [ "$keep" -eq 1 ]; then
  echo "The data stays in $data"
fi
