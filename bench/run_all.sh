#!/usr/bin/env bash
# Every window benchmark, one after the other: idle cost at the first line, start to the first
# frame, memory through a simulated year. GAME names the binary (default: the default preset's).
set -euo pipefail
here=$(dirname "$0")
"$here/idle_cpu.sh" 10
"$here/first_frame.sh" 5
"$here/year_memory.sh" "${YEAR_FRAMES:-140000}"
