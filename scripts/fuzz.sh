#!/usr/bin/env bash
# Fuzzes the program for SECONDS (60 by default) with libFuzzer, a third of the time each: the
# scrub function alone (scrub_fuzzer: fast, every path of the scrub), the scrub function against
# its independent model (model_fuzzer: any byte it gets wrong), and whole runs in process with
# their files (run_fuzzer): builds the targets (tests/fuzz) in build-fuzz/ and runs each on a
# copy of the seed corpus with the codes' dictionary. Fails when libFuzzer finds a crash, a sanitizer error, a leak, a timeout or a broken
# invariant of a run; the input that did it is kept in a temporary folder, whose path is printed.
#   fuzz.sh [SECONDS]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
bash scripts/setup.sh
bash scripts/install-packages.sh clang-14 libclang-rt-14-dev

build=build-fuzz
# No Qt: the fuzz target runs with the scripted desktop and never draws.
cmake --preset fuzz >/dev/null
cmake --build "$build" -j "$(nproc)" --target scrub_fuzzer model_fuzzer run_fuzzer

# fuzz_target NAME SECONDS: one target, with its own corpus copy, log and artifacts.
fuzz_target() {
  local target=$1 target_seconds=$2 work log status
  # New corpus entries, crash inputs and the runs' program folders stay out of the repository.
  work=$(mktemp -d "${TMPDIR:-/tmp}/quillomar-fuzz.XXXXXX")
  mkdir -p "$work/corpus" "$work/artifacts" "$work/tmp"
  cp tests/fuzz/corpus/* "$work/corpus/"

  export ASAN_OPTIONS="detect_leaks=1:detect_stack_use_after_return=1:check_initialization_order=1"
  export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
  export LSAN_OPTIONS="suppressions=$PWD/tests/sanitizers/lsan.supp:print_suppressions=0"

  # libFuzzer reports every new path it finds: that goes to a log beside the corpus, and only the
  # end of it is shown.
  log=$work/fuzz.log
  echo "fuzz: $target for $target_seconds seconds (log: $log)"
  status=0
  TMPDIR="$work/tmp" "$build/tests/fuzz/$target" "$work/corpus" \
    -dict=tests/fuzz/codes.dict \
    -max_total_time="$target_seconds" \
    -max_len=4096 \
    -timeout=20 \
    -rss_limit_mb=2048 \
    -use_value_profile=1 \
    -print_final_stats=1 \
    -artifact_prefix="$work/artifacts/" >"$log" 2>&1 || status=$?

  if [ "$status" -ne 0 ] || [ -n "$(ls -A "$work/artifacts")" ]; then
    rm -rf "$work/tmp"
    tail -n 80 "$log"
    echo "fuzz: $target FAILED (exit $status). The inputs that did it are kept in $work/artifacts:" >&2
    ls -l "$work/artifacts" >&2
    echo "Full log: $log" >&2
    echo "Rerun one with: LSAN_OPTIONS=$LSAN_OPTIONS $build/tests/fuzz/$target INPUT" >&2
    exit 1
  fi
  grep -E '^(Done|stat::)' "$log" || true
  rm -rf "$work"
  echo "fuzz: $target, no fault in $target_seconds seconds"
}

fuzz_target scrub_fuzzer $((seconds / 3))
fuzz_target model_fuzzer $((seconds / 3))
fuzz_target run_fuzzer $((seconds - 2 * (seconds / 3)))
