#!/usr/bin/env bash
# Installs what is missing, builds, and starts the game in a window on the demo content.
# Extra arguments go to the game (see `game --help`).
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/setup.sh
cmake --preset default >/dev/null
cmake --build --preset default
exec ./build/default/app/game "$@"
