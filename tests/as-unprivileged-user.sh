#!/usr/bin/env bash
# Runs a test program as an unprivileged user, for the cases root cannot show (a file of mode
# 000, a read-only folder). Exits 77 (skipped) when that cannot be arranged here.
#   as-unprivileged-user.sh TEST_PROGRAM GTEST_FILTER
set -u
program=$1 filter=$2
if [ "$(id -u)" -ne 0 ]; then
  exec "$program" --gtest_filter="$filter"
fi
command -v setpriv >/dev/null || { echo "setpriv is missing"; exit 77; }
as_nobody=(setpriv --reuid=65534 --regid=65534 --clear-groups)
"${as_nobody[@]}" test -x "$program" || { echo "$program is out of reach of an unprivileged user"; exit 77; }
exec "${as_nobody[@]}" "$program" --gtest_filter="$filter"
