#!/usr/bin/env bash
# Ten whole years in a row on one data folder, each run to its ending and started again: the
# sanitizer build under LeakSanitizer (any leak fails), then the release build with its peak
# memory per year, which must stay flat.
set -euo pipefail
cd "$(dirname "$0")/.."
years=${SOAK_YEARS:-10}
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT

cmake --preset sanitize >/dev/null && cmake --build --preset sanitize -j 4 --target game
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
for y in $(seq 1 "$years"); do
  build/sanitize/app/game --headless --autoplay --scene game --seed "$y" --data-dir "$data" >/dev/null
  echo "soak: sanitizer year $y ends clean"
done

rm -rf "$data"/*
cmake --preset default >/dev/null && cmake --build --preset default -j 4 --target game
first=0
for y in $(seq 1 "$years"); do
  kb=$( { /usr/bin/time -f "%M" build/default/app/game --headless --autoplay --scene game --seed "$y" \
          --data-dir "$data" >/dev/null; } 2>&1 | tail -n 1)
  [ "$first" -eq 0 ] && first=$kb
  echo "soak: release year $y peak ${kb} KB"
  # Flat: no year may need more than a quarter again of the first year's peak.
  if [ "$kb" -gt $((first * 5 / 4)) ]; then
    echo "soak: memory grows from year to year (${first} KB -> ${kb} KB)" >&2
    exit 1
  fi
done
