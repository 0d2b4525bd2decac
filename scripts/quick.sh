#!/usr/bin/env bash
# The developers' quick loop: builds the shipped configuration and runs the
# suite without the tests labelled "slow" and the package checks. Installs
# nothing: run scripts/test.sh once first. Arguments go to ctest (-R NAME).
set -euo pipefail
cd "$(dirname "$0")/.."
cmake --preset default >/dev/null
cmake --build --preset default
ctest --preset default -j"$(nproc)" -LE 'slow|packaging' "$@"
