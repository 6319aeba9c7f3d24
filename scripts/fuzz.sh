#!/usr/bin/env bash
# Builds the libFuzzer targets of fuzz/ with clang (AddressSanitizer and UndefinedBehaviorSanitizer)
# and runs each one. A crash leaves its input as build/fuzz/findings/<target>/crash-*; turn it into
# a test before fixing it. (The smoke build is build/fuzz-smoke.)
#
#   scripts/fuzz.sh            each target for 300 seconds (FUZZ_SECONDS overrides)
#   scripts/fuzz.sh --smoke    each target briefly on its seed corpus (CI)
#   scripts/fuzz.sh TARGET...  only those targets
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${FUZZ_SECONDS:-300}
targets=()
for a in "$@"; do
  if [ "$a" = "--smoke" ]; then seconds=${FUZZ_SECONDS:-10}; else targets+=("$a"); fi
done
jobs=${FUZZ_JOBS:-2}

# clang 16 or later: the game captures structured bindings in lambdas (C++20).
./scripts/setup.sh
# The smoke run is short, so its build is unoptimised with line tables only: on two cores that
# compiles in a third of the time, and ten seconds a target on its seeds is what it is for.
build=build/fuzz
flags=(-DCMAKE_BUILD_TYPE=RelWithDebInfo)
if [ "$seconds" -le 60 ] && [ -z "${FUZZ_OPTIMISE:-}" ]; then
  build=build/fuzz-smoke
  flags=(-DCMAKE_BUILD_TYPE=Debug "-DCMAKE_CXX_FLAGS_DEBUG=-O0 -gline-tables-only")
fi
cmake -S . -B "$build" -G Ninja "${flags[@]}" -DCMAKE_CXX_COMPILER=clang++-16 \
  -DGAME_FUZZ=ON -DGAME_BUILD_TESTS=OFF -DGAME_BUILD_BENCH=OFF >/dev/null
if [ ${#targets[@]} -eq 0 ]; then
  for f in fuzz/*_fuzz.cpp; do targets+=("$(basename "$f" .cpp)"); done
fi
cmake --build "$build" -j "$jobs" --target "${targets[@]}"

export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
status=0
for t in "${targets[@]}"; do
  corpus=fuzz/corpus/${t%_fuzz}
  work=$build/corpus/${t%_fuzz}
  findings=$build/findings/${t%_fuzz}
  mkdir -p "$work" "$findings"
  echo "fuzz: $t for ${seconds}s"
  # New inputs go to the scratch corpus; the seeds in the tree stay as they are.
  if ! "$build/fuzz/$t" -max_total_time="$seconds" -max_len=65536 -timeout=10 -rss_limit_mb=2048 \
      -artifact_prefix="$findings/" -print_final_stats=1 "$work" "$corpus" 2>"$build/$t.log"; then
    echo "fuzz: $t FOUND A FAULT; see $build/$t.log and $findings/" >&2
    tail -n 30 "$build/$t.log" >&2
    status=1
  else
    grep -E "^stat::number_of_executed_units" "$build/$t.log" | sed "s/^/fuzz: $t /" || true
  fi
done
exit $status
