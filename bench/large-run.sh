#!/usr/bin/env bash
# Runs the program on a generated text of SIZE_MB megabytes (default 100) with a few pairs, as a
# calling script would, and prints the wall time and the peak memory. Not a test: it never fails
# on a figure.
#   bench/large-run.sh [SIZE_MB]
set -euo pipefail
cd "$(dirname "$0")/.."
size_mb=${1:-100}
[ -x build/app/Quillomar ] || bash scripts/build.sh >/dev/null

folder=$(mktemp -d)
trap 'rm -rf "$folder"' EXIT
cp build/app/Quillomar "$folder/"
# yes ends by a broken pipe once head has enough.
{ yes 'Line of text (with) {brackets} $dollars "quotes" Hello World' || true; } |
  head -c "$((size_mb * 1024 * 1024))" >"$folder/RawData.txt"

command='::LF=::SP|::CR=::SP|::LP=::SP|::RP=::SP|::QD=::SP|Hello=Bye|World=Earth'
/usr/bin/time -f '%e %M' -o "$folder/time.txt" env -u DISPLAY -u WAYLAND_DISPLAY \
  "$folder/Quillomar" "$command" 2>/dev/null
read -r seconds peak_kb <"$folder/time.txt"
printf 'input      %d MB\n' "$size_mb"
printf 'status     %s\n' "$(head -n 1 "$folder/ScrubSemaphore.txt" | tr -d '\r')"
printf 'output     %d bytes\n' "$(stat -c %s "$folder/ModData.txt")"
printf 'wall time  %s s (250 ms of it the start timer)\n' "$seconds"
awk -v kb="$peak_kb" -v mb="$size_mb" \
  'BEGIN { printf "peak RSS   %d MB (%.1f x the input)\n", kb / 1024, kb / 1024 / mb }'
