#!/usr/bin/env bash
# A calling script: puts the text into the program's folder, starts the program with the command
# string, waits for the status file, then prints the scrubbed text.
#
#   calling-script.sh PROGRAM_FOLDER INPUT_FILE ["COMMAND_STRING"]
#
# PROGRAM_FOLDER holds Quillomar: the program works in the folder that holds it, so one folder
# serves one run at a time. Callers take turns through the lock Quillomar.lock, a folder made
# with mkdir inside the program folder; its file "owner" names the process whose end frees it.
# Without a command string a demo one is used; any command string with a space, |, & or ^ needs
# its quotes.
#
# Exit codes: 0 SUCCESS, ModData.txt printed as the program wrote it (CR LF line ends);
# 1 ERROR, the status printed to standard error; 2 no status (or no turn at the folder) within
# QUILLOMAR_TIMEOUT seconds (30 by default), the program this caller started then ended;
# 64 wrong use, found before anything in the folder is touched.
set -euo pipefail

demo_command='::LF=::SP|::CR=::SP|100%=all|a&b=a and b|x^2=x squared|'\''=::QD|World=Earth'
script_name=${0##*/}

wrong_use() {
  echo "$*" >&2
  exit 64
}

# Microseconds since the epoch, for deadlines that sleeping in steps would let drift.
now_us() {
  local t=${EPOCHREALTIME//[!0-9]/}  # always six decimals, whatever the locale's point
  echo $((10#$t))
}

# --- Wrong use: checked before anything in the folder is touched ---------------------------------

if [ $# -lt 2 ] || [ $# -gt 3 ]; then
  wrong_use "usage: $script_name PROGRAM_FOLDER INPUT_FILE [\"COMMAND_STRING\"]"
fi
folder=$1 input=$2 command=${3-$demo_command}
# "dir/" and "dir" are one folder; keep messages free of a doubled slash.
if [[ $folder =~ ^(.*[^/])/+$ ]]; then folder=${BASH_REMATCH[1]}; fi
program=$folder/Quillomar
status_file=$folder/ScrubSemaphore.txt
raw_file=$folder/RawData.txt
lock=$folder/Quillomar.lock
owner_file=$lock/owner

timeout=${QUILLOMAR_TIMEOUT:-30}
if ! [[ $timeout =~ ^[0-9]{1,6}$ ]] || [ $((10#$timeout)) -eq 0 ]; then
  wrong_use "QUILLOMAR_TIMEOUT must be a whole number of seconds from 1 to 999999, not \"$timeout\"."
fi
timeout=$((10#$timeout))
timeout_us=$((timeout * 1000000))

if ! [ -f "$program" ] || ! [ -x "$program" ]; then wrong_use "No program at $program"; fi
if ! [ -f "$input" ] || ! [ -r "$input" ]; then wrong_use "No input file $input"; fi
if [ $# -eq 3 ] && [ -z "$command" ]; then
  # The program would take an empty argument for its own built-in string, which nobody calling
  # through a script means.
  wrong_use "The command string is empty: give pairs such as a=b, or leave it out for the demo" \
    "string."
fi

# --- Leaving: whatever way this script ends, its program is ended and the lock freed -----------

lock_taken=false
program_pid=

# Ends the program this caller started, by its id, and waits until it is gone: a program left
# behind would write its files into the folder while the next caller's run uses it.
end_program() {
  [ -n "$program_pid" ] || return 0
  if kill -0 "$program_pid" 2>/dev/null; then
    kill -TERM "$program_pid" 2>/dev/null || true
    local give_up=$(($(now_us) + 3000000))
    while kill -0 "$program_pid" 2>/dev/null && [ "$(now_us)" -lt "$give_up" ]; do
      sleep 0.1
    done
    kill -KILL "$program_pid" 2>/dev/null || true
  fi
  wait "$program_pid" 2>/dev/null || true  # its exit code says nothing: it is always 0
  program_pid=
}

release_lock() {
  if $lock_taken; then
    rm -f -- "$owner_file"
    rmdir -- "$lock" 2>/dev/null || true
    lock_taken=false
  fi
}

on_exit() {
  end_program
  release_lock
}
trap on_exit EXIT
# Ctrl+C, a hang-up or a kill: leave through the EXIT trap with the shell's usual codes.
trap 'exit 130' INT
trap 'exit 143' TERM
trap 'exit 129' HUP

# --- The lock: one run per program folder at a time ----------------------------------------------

# True when a process with this id runs. kill -0 fails for another user's process too, which
# /proc still shows.
process_runs() {
  kill -0 "$1" 2>/dev/null || [ -d "/proc/$1" ]
}

# Removes a lock whose owner is gone, unless its owner file changed since it was judged: a caller
# that took the lock over a moment ago must keep it.
take_over() {
  local judged_owner=$1 current=''
  current=$(cat -- "$owner_file" 2>/dev/null) || true
  current=${current//[$'\r\n\t ']/}
  [ "$current" = "$judged_owner" ] || return 0
  rm -f -- "$owner_file"
  rmdir -- "$lock" 2>/dev/null || true
}

take_lock() {
  local deadline owner='' last_owner=unknown missing_since='' error='' failed_makes=0
  deadline=$(($(now_us) + timeout_us))
  while :; do
    if error=$(mkdir -- "$lock" 2>&1); then
      lock_taken=true  # before the owner file, so that leaving now still frees the lock
      echo $$ >"$owner_file"
      return 0
    fi
    if [ ! -d "$lock" ]; then
      [ ! -e "$lock" ] || wrong_use "Cannot take the lock $lock: it is there but is not a folder."
      # Freed between the two looks, or the folder cannot be written: a few tries tell which.
      failed_makes=$((failed_makes + 1))
      [ "$failed_makes" -lt 3 ] || wrong_use "Cannot take the lock $lock: ${error##*: }"
      continue
    fi
    failed_makes=0

    owner=$(cat -- "$owner_file" 2>/dev/null) || owner=
    owner=${owner//[$'\r\n\t ']/}
    if [[ $owner =~ ^[1-9][0-9]{0,9}$ ]]; then
      last_owner=$owner missing_since=
      if ! process_runs "$owner"; then
        take_over "$owner"
        continue
      fi
    elif [ -z "$missing_since" ]; then
      missing_since=$(now_us)
    elif [ $(($(now_us) - missing_since)) -gt 2000000 ]; then
      # The owner was killed between making the folder and writing its id.
      take_over "$owner"
      missing_since=
      continue
    fi

    if [ "$(now_us)" -ge "$deadline" ]; then
      echo "The program folder $folder is in use by another caller's run (Quillomar.lock," \
        "process $last_owner); no status after $timeout s." >&2
      exit 2
    fi
    sleep 0.1
  done
}

take_lock

# --- The run ------------------------------------------------------------------------------------

# The status of the last run must not be taken for this one's.
if ! error=$(rm -f -- "$status_file" 2>&1); then
  wrong_use "Cannot remove the old status file $status_file: ${error##*: }"
fi
# An input that is RawData.txt itself is in place already (writing it would empty it). cat, not
# cp: cp would copy into a folder of that name, and would give RawData.txt the input's mode.
if ! [ "$input" -ef "$raw_file" ] && ! error=$({ cat -- "$input" >"$raw_file"; } 2>&1); then
  wrong_use "Cannot copy $input to $raw_file: ${error##*: }"
fi

"$program" "$command" &
program_pid=$!

# The program writes the status file last and replaces it whole: once it is there, it is complete.
deadline=$(($(now_us) + timeout_us))
until [ -e "$status_file" ]; do
  if [ "$(now_us)" -ge "$deadline" ]; then
    end_program
    echo "No status from Quillomar after $timeout s; it may be waiting for an answer in a" \
      "message box. The program was ended." >&2
    exit 2
  fi
  sleep 0.1
done

# It closes by itself right after writing the status; one that does not is ended all the same.
give_up=$(($(now_us) + 10000000))
while kill -0 "$program_pid" 2>/dev/null && [ "$(now_us)" -lt "$give_up" ]; do
  sleep 0.05
done
end_program

status=$(tr -d '\r' <"$status_file")
if [ "${status%%$'\n'*}" != SUCCESS ]; then
  echo "Quillomar reported:" >&2
  printf '%s\n' "$status" >&2
  exit 1
fi
cat -- "$folder/ModData.txt"
