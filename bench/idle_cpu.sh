#!/usr/bin/env bash
# Idle cost of a line waiting for its tap: starts the game in a window (the default renderer,
# OpenGL on Mesa's software rasteriser under Xvfb) on the demo content at the game scene, lets the
# first line type out, then reports over SECONDS (default 10) the share of one core the process
# used (all threads), the frames it presented, and its peak memory so far (the first line's).
# SCENE=title measures the title screen instead (nothing on it moves).
# Usage: bench/idle_cpu.sh [SECONDS]
set -euo pipefail
source "$(dirname "$0")/window_common.sh"
seconds=${1:-10}
settle=${SETTLE:-6}
start_xvfb
log="$work/frames.log"
: >"$log"
GAME_FRAME_LOG=$log SDL_AUDIODRIVER=dummy "$GAME" --scene ${SCENE:-game} --data-dir "$work/data" --seed 1 >/dev/null 2>&1 &
game_pid=$!
sleep "$settle"
kill -0 "$game_pid" 2>/dev/null || { echo "the game ended before its first line" >&2; exit 1; }
peak=$(peak_mb "$game_pid")
t0=$(now); c0=$(cpu_seconds "$game_pid")
sleep "$seconds"
t1=$(now); c1=$(cpu_seconds "$game_pid")
cpu=$(awk -v a="$c0" -v b="$c1" -v t0="$t0" -v t1="$t1" 'BEGIN { printf "%.1f", (b - a) / (t1 - t0) * 100 }')
if [ -s "$log" ]; then frames=$(frames_between "$log" "$t0" "$t1"); else frames="n/a"; fi
echo "idle_cpu: ${cpu}% of a core over ${seconds} s, ${frames} frames presented, peak ${peak} MB at the first line"
