#!/usr/bin/env bash
# Runs the program once for each amount of free space on a small disk of its own: a tmpfs
# mounted afresh for each run in a private mount namespace (start this script with
# `unshare -m`). For FREE = 0, STEP, 2*STEP, ... up to MAX_FREE KiB, the folder's files are
# copied onto the disk, all but FREE KiB of the rest is taken by a filler, the program runs, and
# everything on the disk afterwards is copied to RESULTS/FREE, with the run's exit code and
# standard error beside it.
#   sweep-small-disk.sh SIZE_KIB FOLDER DISK RESULTS STEP_KIB MAX_FREE_KIB COMMAND_STRING
set -u
size_kib=$1 folder=$2 disk=$3 results=$4 step=$5 max_free=$6 command_string=$7

mount --make-rprivate / 2>/dev/null
for ((free = 0; free <= max_free; free += step)); do
  mount -t tmpfs -o "size=${size_kib}k" tmpfs "$disk" || exit 77
  cp -a "$folder/." "$disk/"
  avail=$(df -k --output=avail "$disk" | tail -n 1)
  if ((avail > free)); then
    dd if=/dev/zero of="$disk/filler" bs=1k count=$((avail - free)) 2>/dev/null
  fi
  env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM LC_ALL=C \
    "$disk/Quillomar" "$command_string" 2>"$results/$free.stderr"
  echo $? >"$results/$free.exit"
  rm -f "$disk/filler"
  mkdir -p "$results/$free"
  cp -a "$disk/." "$results/$free/"
  umount "$disk"
done
