#!/usr/bin/env bash
# Builds the window and starts it on the game folder (or the folder given).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake --preset default -DKORVELIN_BUILD_TESTS=OFF
cmake --build --preset default --target korvelin korvelin-cli
exec build/default/app/korvelin "$@"
