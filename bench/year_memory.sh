#!/usr/bin/env bash
# Memory through a simulated year in the window: plays the demo content from the logo with
# autoplay in a hidden window (the default renderer under Xvfb) at the fixed frame time of a
# screenshot run, for FRAMES frames (default 140000, a headless year of seed 1 is 137589), and
# reports the resident memory when the first line shows, the largest and the last sample of the
# run, and its peak, with the peak seen before the closing screenshot (which draws the canvas at
# its full size once more, the year's pictures decoded whole for it). The largest and the last
# sample are the year's: samples taken after the last frame the window presented (while the
# screenshot is made) are left out of them. SAMPLES=FILE keeps the samples ("SECONDS MB PEAK_MB
# WALL_CLOCK ANON_MB FILE_MB" a line: the resident memory, its peak so far, when, and the resident
# memory split into the process's own (heaps, mapped blocks, the driver's textures) and the
# libraries' pages) for a look at where in the year the memory rose. FRAME_LOG=FILE keeps the
# game's frame log (GAME_FRAME_LOG). The run also reports the textures made for pictures decoded
# on need (each after a decode: a picture's first showing, or its return after its texture was
# let go) and the frames that had such a picture on screen before its decode came.
# Usage: bench/year_memory.sh [FRAMES]
set -euo pipefail
source "$(dirname "$0")/window_common.sh"
frames=${1:-140000}
start_xvfb
samples="$work/rss.txt"
frames_log="$work/frames.log"
: >"$frames_log"
GAME_FRAME_LOG=$frames_log SDL_AUDIODRIVER=dummy /usr/bin/time -f "%M" -o "$work/peak.txt" "$GAME" --autoplay --seed 1 --data-dir "$work/data" \
  --screenshot "$work/year.png" --frames "$frames" >/dev/null 2>&1 &
timer_pid=$!
# The game is time's child; its resident memory is sampled every second.
sleep 1
game_pid=$(pgrep -P "$timer_pid" | head -n1 || true)
first=
t=0
while kill -0 "$timer_pid" 2>/dev/null; do
  if [ -n "$game_pid" ] && [ -r "/proc/$game_pid/status" ]; then
    rss= hwm= anon= file=
    read -r rss hwm anon file < <(awk '/^VmRSS:/ { r = $2 } /^VmHWM:/ { h = $2 } /^RssAnon:/ { a = $2 } /^RssFile:/ { f = $2 }
      END { if (r) printf "%.0f %.0f %.0f %.0f", r / 1024, h / 1024, a / 1024, f / 1024 }' "/proc/$game_pid/status" 2>/dev/null) || true
    [ -n "$rss" ] && echo "$t $rss $hwm $(now) $anon $file" >>"$samples"
    [ -z "$first" ] && [ "$t" -ge 8 ] && first=$rss
  fi
  sleep 1
  t=$((t + 1))
done
wait "$timer_pid" || true
game_pid=
[ -n "${SAMPLES:-}" ] && cp "$samples" "$SAMPLES"
[ -n "${FRAME_LOG:-}" ] && cp "$frames_log" "$FRAME_LOG"
peak=$(awk '{ printf "%.0f", $1 / 1024 }' "$work/peak.txt")
# The year's samples: those up to the last frame presented.
last_frame=$(tail -n1 "$frames_log" | awk '{ print $1 }')
year="$work/year.txt"
awk -v end="${last_frame:-1e300}" '$4 <= end' "$samples" >"$year"
[ -s "$year" ] || cp "$samples" "$year"
largest=$(awk 'BEGIN { m = 0 } $2 > m { m = $2; a = $5 } END { print m, a }' "$year")
largest_anon=${largest#* }
largest=${largest% *}
first_anon=$(awk '$1 >= 8 { print $5; exit }' "$samples")
median=$(awk '{ print $2 }' "$year" | median)
p90=$(awk '{ print $2 }' "$year" | sort -g | awk '{ v[NR] = $1 } END { i = int(NR * 0.9 + 0.999); if (i < 1) i = 1; print v[i] }')
last=$(tail -n1 "$year" | awk '{ print $2 }')
before=$(tail -n1 "$year" | awk '{ print $3 }')
echo "year_memory: ${frames} frames in ${t} s; resident ${first:-?} MB at the first line, largest sample ${largest} MB, last ${last} MB; peak ${peak} MB (${before:-?} MB before the closing screenshot)"
echo "year_memory: samples median ${median} MB, p90 ${p90} MB; the process's own pages ${first_anon:-?} MB at the first line, ${largest_anon:-?} MB at the largest sample"
read -r made missing < <(tail -n1 "$frames_log" | awk '{ print ($6 == "" ? "?" : $6), ($7 == "" ? "?" : $7) }')
echo "year_memory: ${made:-?} textures made for pictures decoded on need, ${missing:-?} frames with such a picture on screen before its decode came"
