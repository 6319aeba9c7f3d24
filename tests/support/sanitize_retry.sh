#!/usr/bin/env bash
# Runs a sanitizer-built test program. LeakSanitizer's exit-time check stops every thread and
# reads its thread-local blocks; now and then the GL driver's threads have just torn theirs down
# and the checker itself crashes ("Tracer caught signal") after every test has passed. That is
# a fault of the checker, not of the code: such a run is played once more, and only such a run.
# A leak, an address or undefined-behaviour report, or a failed test fails at once.
out=$(mktemp)
trap 'rm -f "$out"' EXIT
"$@" >"$out" 2>&1
rc=$?
cat "$out"
if [ "$rc" -ne 0 ] &&
   grep -q '^\[  PASSED  \]' "$out" && ! grep -q '^\[  FAILED  \]' "$out" &&
   grep -q '^Tracer caught signal' "$out" &&
   grep -q 'LeakSanitizer has encountered a fatal error' "$out" &&
   ! grep -q 'ERROR: \(AddressSanitizer\|LeakSanitizer\)\|runtime error:' "$out"; then
  echo "sanitize_retry: the leak checker crashed after the tests passed; running them once more"
  "$@"
  rc=$?
fi
exit "$rc"
