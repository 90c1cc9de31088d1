#!/usr/bin/env bash
# A calling script: puts the text into the program's folder, starts the program with the command
# string, waits for the status file, then prints the scrubbed text.
#
#   calling-script.sh PROGRAM_FOLDER INPUT_FILE ['COMMAND_STRING']
#
# PROGRAM_FOLDER holds Quillomar (each caller its own copy: the program works in the folder that
# holds it). Without a command string a demo one is used; it needs its quotes, as any command
# string with a space, |, & or ^ does. Prints ModData.txt as the program wrote it (CR LF line
# ends) and exits 0; on an ERROR status prints the status to standard error and exits 1; with no
# status after QUILLOMAR_TIMEOUT seconds (30 by default) says so and exits 2.
set -euo pipefail

demo_command='::LF=::SP|::CR=::SP|100%=all|a&b=a and b|x^2=x squared|'\''=::QD|World=Earth'

if [ $# -lt 2 ] || [ $# -gt 3 ]; then
  echo "usage: $0 PROGRAM_FOLDER INPUT_FILE ['COMMAND_STRING']" >&2
  exit 64
fi
folder=$1 input=$2 command=${3-$demo_command}
timeout=${QUILLOMAR_TIMEOUT:-30}
program=$folder/Quillomar
status_file=$folder/ScrubSemaphore.txt

[ -x "$program" ] || { echo "No program at $program" >&2; exit 64; }
[ -f "$input" ] || { echo "No input file $input" >&2; exit 64; }

# The status of the last run must not be taken for this one's.
rm -f "$status_file"
cp "$input" "$folder/RawData.txt"
"$program" "$command" &
pid=$!

# The program writes the status file last and replaces it whole: once it is there, it is complete.
tenths_left=$((timeout * 10))
until [ -e "$status_file" ]; do
  if [ "$tenths_left" -le 0 ]; then
    echo "No status from Quillomar after $timeout s;" \
      "it may be waiting for an answer in a message box." >&2
    exit 2
  fi
  sleep 0.1
  tenths_left=$((tenths_left - 1))
done
wait "$pid" || true  # it closes by itself once the status is written; its exit code is always 0

status=$(tr -d '\r' <"$status_file")
if [ "${status%%$'\n'*}" != SUCCESS ]; then
  echo "Quillomar reported:" >&2
  printf '%s\n' "$status" >&2
  exit 1
fi
cat "$folder/ModData.txt"
