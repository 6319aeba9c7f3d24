#!/usr/bin/env bash
# Kills a seeded whole-year run just before each of 1,000 of its durable writes (spread evenly
# over the year), resumes it each time, and prints the figures: lost, doubled, unreadable (and
# torn resume points, strays). CRASH_POINTS and CRASH_JOBS change the sample and the parallelism.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake --preset default >/dev/null
cmake --build --preset default -j "${CRASH_JOBS:-4}" --target game app_tests
# The kill is a process kill, not a power cut, so a memory-backed folder tests the same thing faster.
if [ -d /dev/shm ] && [ -z "${TMPDIR:-}" ]; then export TMPDIR=/dev/shm; fi
CRASH_POINTS=${CRASH_POINTS:-1000} CRASH_JOBS=${CRASH_JOBS:-4} \
  build/default/tests/app_tests --gtest_filter='CrashPoints.*' --gtest_brief=1 | grep -E "^crash points|Failure|write [0-9]+:|PASSED|FAILED"
