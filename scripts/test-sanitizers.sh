#!/usr/bin/env bash
# Builds the program and its tests with AddressSanitizer and UndefinedBehaviorSanitizer in
# build-sanitizers/ and runs every Linux test there (unit, form, e2e, gui, and the library's tests
# that link it). The end-to-end and gui tests start the sanitized program itself, so an error in
# that child counts too. Then builds
# libquillomar and the scrub's threads with ThreadSanitizer in build-tsan/ and runs their tests:
# the library's callers scrubbing at once, the files read ahead and written behind, and the pairs
# in runs on threads of their own.
#
# Every report is written to a log folder, because a child's standard error ends up in a test's
# temporary folder that is removed with it: the script fails when the tests fail or when any
# report was written, and prints the reports.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
bash scripts/install-packages.sh clang-14 libclang-rt-14-dev

build=build-sanitizers
# The preset builds with -O1, which keeps the stacks readable and the run fast, and without
# -DNDEBUG, so that asserts stay in.
cmake --preset sanitizers >/dev/null
cmake --build "$build" -j "$(nproc)"

logs=$PWD/$build/sanitizer-logs
rm -rf "$logs"
mkdir -p "$logs"
# The unprivileged tests run the program as another user: that user must be able to log too.
chmod 1777 "$logs"
suppressions=$PWD/tests/sanitizers/lsan.supp

# abort_on_error: an error ends the process with SIGABRT, which no test mistakes for an exit
# code of its own. log_path: one file per process that reported (report.PID), kept after the
# test is gone; both sanitizers share one runtime and one log.
export ASAN_OPTIONS="halt_on_error=1:abort_on_error=1:detect_leaks=1:detect_stack_use_after_return=1:check_initialization_order=1:strict_init_order=1:log_path=$logs/report"
export UBSAN_OPTIONS="halt_on_error=1:abort_on_error=1:print_stacktrace=1:log_path=$logs/report"
export LSAN_OPTIONS="suppressions=$suppressions:print_suppressions=0"

status=0
(cd "$build" && ctest --output-on-failure --timeout 300 -j "$(nproc)") || status=$?

# ThreadSanitizer cannot share a process with AddressSanitizer, so it has a build of its own. The
# presets build and run only the library's test: the library's Python and C callers load it into
# programs without the sanitizer's runtime.
tsan_build=build-tsan
cmake --preset tsan >/dev/null
cmake --build --preset tsan -j "$(nproc)"
tsan_logs=$PWD/$tsan_build/sanitizer-logs
rm -rf "$tsan_logs"
mkdir -p "$tsan_logs"
# halt_on_error: the first race ends the test, with SIGABRT as above, so it fails even if its
# results came out right this time.
export TSAN_OPTIONS="halt_on_error=1:abort_on_error=1:second_deadlock_stack=1:log_path=$tsan_logs/report"
ctest --preset tsan --timeout 600 || status=$?

shopt -s nullglob
reports=("$logs"/* "$tsan_logs"/*)
if ((${#reports[@]} > 0)); then
  echo "Sanitizer reports:"
  for report in "${reports[@]}"; do
    echo "==== $report"
    cat "$report"
  done
  status=1
fi
if [ "$status" -ne 0 ]; then
  echo "test-sanitizers: FAILED (reports, if any, in $logs and $tsan_logs)" >&2
  exit "$status"
fi
echo "test-sanitizers: no sanitizer reports"
