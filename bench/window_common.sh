# Shared by the window benchmarks: a private Xvfb, a fresh data folder, and readers of /proc.
# Sourced, not run. GAME names the game binary (default: the default preset's build).

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
GAME=${GAME:-$here/../build/default/app/game}
[ -x "$GAME" ] || { echo "no game binary at $GAME (build the default preset first)" >&2; exit 1; }
work=$(mktemp -d)
xvfb_pid=
game_pid=

cleanup() {
  [ -n "$game_pid" ] && kill "$game_pid" 2>/dev/null && wait "$game_pid" 2>/dev/null
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

# Xvfb with the same screen as the window tests; DISPLAY points at it.
start_xvfb() {
  command -v Xvfb >/dev/null || { echo "Xvfb is not installed (apt-get install xvfb)" >&2; exit 1; }
  Xvfb -displayfd 8 -screen 0 1920x1080x24 -nolisten tcp 8>"$work/display" 2>/dev/null &
  xvfb_pid=$!
  for _ in $(seq 200); do
    [ -s "$work/display" ] && break
    sleep 0.05
  done
  [ -s "$work/display" ] || { echo "Xvfb did not start" >&2; exit 1; }
  export DISPLAY=":$(head -n1 "$work/display")"
}

# CPU seconds of a process, all its threads, from /proc/PID/stat (utime + stime).
cpu_seconds() {
  local ticks
  ticks=$(awk '{ print $14 + $15 }' "/proc/$1/stat")
  awk -v t="$ticks" -v hz="$(getconf CLK_TCK)" 'BEGIN { printf "%.3f", t / hz }'
}

# Peak resident memory of a process so far, in MB.
peak_mb() { awk '/^VmHWM:/ { printf "%.0f", $2 / 1024 }' "/proc/$1/status"; }

now() { date +%s.%N; }

# Frames presented between two wall-clock times, from a GAME_FRAME_LOG file.
frames_between() {
  awk -v a="$2" -v b="$3" '$1 >= a && $1 <= b { n++ } END { print n + 0 }' "$1"
}

median() { sort -g | awk '{ v[NR] = $1 } END { if (NR % 2) print v[(NR + 1) / 2]; else print (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
