#!/usr/bin/env bash
# Builds everything and runs every test: once as shipped, once under
# AddressSanitizer and UndefinedBehaviorSanitizer, then each fuzz target for
# a few seconds (built with clang).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh --tests ccache
# The compiler cache keys objects by paths relative to the checkout, so a
# fresh clone elsewhere on the machine finds what an earlier build compiled.
export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$PWD}" CCACHE_NOHASHDIR="${CCACHE_NOHASHDIR:-1}"
for preset in default sanitize fuzz; do
  cmake --preset "$preset"
  cmake --build --preset "$preset"
  ctest --preset "$preset" "$@"
done
