#!/usr/bin/env bash
# A calling script: puts the text into the program's folder, starts the program with the command
# string, waits for the status file, then prints the scrubbed text.
#
#   calling-script.sh PROGRAM_FOLDER INPUT_FILE ["COMMAND_STRING"]
#
# PROGRAM_FOLDER holds Quillomar: the program works in the folder that holds it, so one folder
# serves one run at a time. Callers take turns through a lock on the file Quillomar.lock in the
# program folder (flock), held for the whole write-run-read sequence: the system frees it when
# this script ends, however it ends, so a lock nobody holds costs no wait. The file stays. The
# program is started so that the system kills it when this script dies (setpriv --pdeathsig), and
# a program still running from an earlier run in the folder is ended before this one starts.
# Without a command string a demo one is used; any command string with a space, |, & or ^ needs
# its quotes. The program's information words (--help, -h, /?, --version) print its text.
#
# Exit codes: 0 SUCCESS, ModData.txt printed as the program wrote it (CR LF line ends);
# 1 ERROR, the status printed to standard error; 2 no status (or no turn at the folder) within
# QUILLOMAR_TIMEOUT seconds (30 by default), the program this caller started then ended;
# 64 wrong use, found before anything in the folder is touched, or a lock file that cannot be
# made or opened.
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

# Set but empty is the default too, as for most variables of a shell's environment.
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

# The words that make the program print its usage or version instead of running: such a run
# reads and writes no file of the folder.
is_information_word() {
  case $1 in
    --help | -h | '/?' | --version) return 0 ;;
  esac
  return 1
}

# --- Leaving: whatever way this script ends, its program is ended and the lock freed -----------

lock_fd=
program_pid=

# Starts the program in the background, without the lock's descriptor (the lock is this
# script's, not the program's), and so that the system kills it when this script dies, even by
# kill -9: its parent is this shell, and setpriv sets the parent-death signal before it runs the
# program.
start_program() {
  local launcher=()
  if setpriv --pdeathsig KILL true >/dev/null 2>&1; then
    launcher=(setpriv --pdeathsig KILL --)
  fi
  (
    if [ -n "$lock_fd" ]; then exec {lock_fd}<&-; fi
    exec "${launcher[@]}" "$program" "$command"
  ) &
  program_pid=$!
}

# Waits up to $1 microseconds for the program to end by itself; false when it still runs.
program_ends_within() {
  local give_up=$(($(now_us) + $1))
  while kill -0 "$program_pid" 2>/dev/null; do
    [ "$(now_us)" -lt "$give_up" ] || return 1
    sleep 0.05
  done
}

# Ends the program this caller started, by its id, and waits until it is gone: a program left
# behind would write its files into the folder while the next caller's run uses it.
end_program() {
  [ -n "$program_pid" ] || return 0
  if kill -0 "$program_pid" 2>/dev/null; then
    kill -TERM "$program_pid" 2>/dev/null || true
    program_ends_within 3000000 || kill -KILL "$program_pid" 2>/dev/null || true
  fi
  wait "$program_pid" 2>/dev/null || true  # its exit code says nothing: it is always 0
  program_pid=
}

# The system frees the lock as the last descriptor of it closes, so this is only a courtesy
# to the next caller: leaving frees it just as well.
release_lock() {
  if [ -n "$lock_fd" ]; then
    exec {lock_fd}<&-
    lock_fd=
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

# --- The program's usage or version: no run, so no lock and no status ----------------------------

if is_information_word "$command"; then
  start_program
  if ! program_ends_within "$timeout_us"; then
    end_program
    echo "Quillomar did not end within $timeout s; it was ended." >&2
    exit 2
  fi
  end_program
  exit 0
fi

# --- The lock: one run per program folder at a time ----------------------------------------------

take_lock() {
  local error='' rc deadline
  if ! command -v flock >/dev/null; then
    wrong_use "Cannot take the lock $lock: flock (util-linux) is missing."
  fi
  # The callers before this one took the folder Quillomar.lock, with the file "owner" in it,
  # as their lock. Such a folder, empty or holding only that file, is removed; anything else
  # in the lock's place is not the callers' to remove.
  if [ -d "$lock" ] && ! [ -L "$lock" ]; then
    rm -f -- "$lock/owner" 2>/dev/null || true
    error=$(rmdir -- "$lock" 2>&1) || true
  fi
  if [ -d "$lock" ]; then
    if [ -L "$lock" ]; then error="a symbolic link to a folder"; else error=${error##*: }; fi
    wrong_use "Cannot take the lock $lock: it is a folder, not a file ($error)."
  fi
  # Made once and never removed: removing it while a caller holds it would let the next one
  # lock a new file of the same name. Opened for reading, which is all a lock needs, so that a
  # lock file another user made serves too.
  if ! [ -e "$lock" ] && ! error=$({ : >>"$lock"; } 2>&1); then
    wrong_use "Cannot take the lock $lock: ${error##*: }"
  fi
  if ! error=$({ : <"$lock"; } 2>&1) || ! { exec {lock_fd}<"$lock"; } 2>/dev/null; then
    lock_fd=
    wrong_use "Cannot take the lock $lock: ${error##*: }"
  fi

  deadline=$(($(now_us) + timeout_us))
  while :; do
    rc=0
    error=$(flock --nonblock --conflict-exit-code 75 "$lock_fd" 2>&1) || rc=$?
    [ "$rc" -ne 0 ] || return 0
    [ "$rc" -eq 75 ] || wrong_use "Cannot take the lock $lock: ${error##*: }"
    if [ "$(now_us)" -ge "$deadline" ]; then
      echo "The program folder $folder is in use by another caller's run (Quillomar.lock);" \
        "no status after $timeout s." >&2
      exit 2
    fi
    sleep 0.1
  done
}

# True while the process runs this folder's program (a zombie no longer does).
runs_program() {
  [ "/proc/$1/exe" -ef "$2" ]
}

# A program still running from an earlier run in this folder would write its files into this
# one: one whose caller died before it could end it, or one started without the lock. Found by
# the executable the system names for each process; a run printing the program's usage or
# version is left alone.
end_earlier_programs() {
  local target exe pid args give_up
  target=$(readlink -f -- "$program") || return 0
  for exe in /proc/[0-9]*/exe; do
    [ "$exe" -ef "$target" ] || continue
    [ "$(readlink -- "$exe" 2>/dev/null)" = "$target" ] || continue  # not another hard link
    pid=${exe#/proc/} pid=${pid%/exe} args=()
    mapfile -d '' -t args 2>/dev/null <"/proc/$pid/cmdline" || true
    if [ ${#args[@]} -eq 2 ] && is_information_word "${args[1]}"; then continue; fi

    kill -TERM "$pid" 2>/dev/null || true
    give_up=$(($(now_us) + 3000000))
    while runs_program "$pid" "$target" && [ "$(now_us)" -lt "$give_up" ]; do sleep 0.05; done
    if runs_program "$pid" "$target"; then
      kill -KILL "$pid" 2>/dev/null || true
      give_up=$(($(now_us) + 5000000))
      while runs_program "$pid" "$target" && [ "$(now_us)" -lt "$give_up" ]; do sleep 0.05; done
    fi
    if runs_program "$pid" "$target"; then
      echo "Quillomar (process $pid) still runs in $folder from an earlier run and could not" \
        "be ended; no run was started." >&2
      exit 2
    fi
    echo "Quillomar (process $pid) was still running in $folder from an earlier run; it was" \
      "ended." >&2
  done
}

take_lock
end_earlier_programs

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

start_program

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
program_ends_within 10000000 || true
end_program

status=$(tr -d '\r' <"$status_file")
if [ "${status%%$'\n'*}" != SUCCESS ]; then
  echo "Quillomar reported:" >&2
  printf '%s\n' "$status" >&2
  exit 1
fi
cat -- "$folder/ModData.txt"
