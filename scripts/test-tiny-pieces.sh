#!/usr/bin/env bash
# The tests of the scrub, the library and the form, and the scrub's comparison with its model,
# again with the run's text read and passed on three bytes at a time, so that every boundary
# between pieces falls inside the fixed runs' matches, line ends, characters and search texts.
# The program's own runs on large texts are left out: at three bytes a read they would take hours.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake --preset tiny-pieces >/dev/null
cmake --build build-tiny-pieces -j "$(nproc)" \
  --target scrub_tests ring_tests library_tests form_tests engine_stream_tests unit_tests \
  model_tests
cd build-tiny-pieces
ctest --output-on-failure --timeout 300 -j "$(nproc)" -L 'unit|form'
