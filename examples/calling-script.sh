#!/usr/bin/env bash
# What a calling script does: put the text into the program's folder, start the program with
# the command string, wait for the status file, then read the result.
#   calling-script.sh PROGRAM_FOLDER INPUT_FILE COMMAND_STRING
set -euo pipefail
folder=$1 input=$2 command=$3

rm -f "$folder/ScrubSemaphore.txt"
cp "$input" "$folder/RawData.txt"
"$folder/Quillomar" "$command" &
program=$!

# The status file is the last file a run writes; wait for it, but not for ever.
for _ in $(seq 1 100); do
  [ -s "$folder/ScrubSemaphore.txt" ] && break
  sleep 0.1
done
wait "$program"

echo "Status:"
tr -d '\r' <"$folder/ScrubSemaphore.txt" | sed 's/^/  /'
if [ -f "$folder/ModData.txt" ]; then
  echo "ModData.txt:"
  od -c "$folder/ModData.txt" | sed 's/^/  /'
fi
