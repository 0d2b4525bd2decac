#!/usr/bin/env bash
# Builds everything and runs every test: once as shipped, once under
# AddressSanitizer and UndefinedBehaviorSanitizer, then each fuzz target for
# a few seconds (built with clang).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh --tests
for preset in default sanitize fuzz; do
  cmake --preset "$preset"
  cmake --build --preset "$preset"
  ctest --preset "$preset" "$@"
done
