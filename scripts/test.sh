#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: the normal build, then the same suite
# built with AddressSanitizer and UndefinedBehaviorSanitizer, then the runtime's tests and the
# window tests (the code with threads: loaders, video, log) under ThreadSanitizer.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/setup.sh
jobs=$(nproc 2>/dev/null || echo 2)
# One compile more than there are cores keeps them busy while another job links or waits on disk.
build_jobs=$((jobs + 1))

cmake --preset default >/dev/null
cmake --build --preset default -j "$build_jobs"
ctest --preset default -j "$jobs"

# The sanitizer builds read the content the default build generated. The sanitize pass leaves
# out the tests that play whole years in dozens of child processes (crash points, crash resume,
# the simulator): they check what files and processes do, which the default pass has shown, and
# under the sanitizers they alone would take most of a two-core machine's time.
content="$PWD/build/default/game-content"
cmake --preset sanitize -DGAME_CONTENT_FROM="$content" >/dev/null
cmake --build --preset sanitize -j "$build_jobs"
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --preset sanitize -j "$jobs"

# Only the two test programs the ThreadSanitizer pass runs (and the game they start) are built.
# The preset stops at the first report and carries the suppressions of system libraries.
cmake --preset tsan -DGAME_CONTENT_FROM="$content" >/dev/null
cmake --build --preset tsan -j "$build_jobs"
ctest --preset tsan -j "$jobs"
