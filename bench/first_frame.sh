#!/usr/bin/env bash
# Start to the first frame: wall time from starting `game` (logo scene, demo content, fresh data
# folder) to its first present, in a window under Xvfb with the default renderer. Median of RUNS
# (default 5).
# Usage: bench/first_frame.sh [RUNS]
set -euo pipefail
source "$(dirname "$0")/window_common.sh"
runs=${1:-5}
start_xvfb
times=()
for i in $(seq "$runs"); do
  log="$work/frames$i.log"
  : >"$log"
  t0=$(now)
  GAME_FRAME_LOG=$log SDL_AUDIODRIVER=dummy "$GAME" --data-dir "$work/data$i" --max-frames 30 >/dev/null 2>&1 &
  game_pid=$!
  for _ in $(seq 400); do
    [ -s "$log" ] && break
    sleep 0.01
  done
  wait "$game_pid" 2>/dev/null || true
  game_pid=
  [ -s "$log" ] || { echo "no frame presented" >&2; exit 1; }
  times+=("$(awk -v t0="$t0" 'NR == 1 { printf "%.3f", $1 - t0 }' "$log")")
done
echo "first_frame: $(printf '%s\n' "${times[@]}" | median) s median of $runs (${times[*]})"
