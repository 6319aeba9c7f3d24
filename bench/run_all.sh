#!/usr/bin/env bash
# Every benchmark of the game's cost, one after the other: the window's idle cost at the first
# line, start to the first frame, memory through a simulated year, then `--help` and the
# 10,000-line day headless. GAME names the binary (default: the default preset's).
set -euo pipefail
here=$(dirname "$0")
"$here/idle_cpu.sh" 10
"$here/first_frame.sh" 5
"$here/year_memory.sh" "${YEAR_FRAMES:-140000}"
bench=${BENCH_DIR:-$here/../build/default/bench}
"$bench/help_bench"
"$bench/day_lines_bench"
