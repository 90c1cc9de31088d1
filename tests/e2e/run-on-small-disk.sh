#!/usr/bin/env bash
# Runs the program from a small disk of its own: a tmpfs mounted in a private mount namespace
# (start this script with `unshare -m`), so that the disk fills up as a real one does, for this
# run alone. The folder's files are copied onto the disk, the program runs there, and everything
# on the disk afterwards is copied back to RESULT, with the run's exit code and standard error.
#   run-on-small-disk.sh SIZE_KIB FOLDER DISK RESULT fill|nofill COMMAND_STRING
set -u
size_kib=$1 folder=$2 disk=$3 result=$4 fill=$5 command_string=$6

mount --make-rprivate / 2>/dev/null
mount -t tmpfs -o "size=${size_kib}k" tmpfs "$disk" || exit 77
cp -a "$folder/." "$disk/"
if [ "$fill" = fill ]; then
  # Every free block taken: nothing new can be written, only over what is there.
  dd if=/dev/zero of="$disk/filler" bs=4k 2>/dev/null
  dd if=/dev/zero of="$disk/filler" bs=1 oflag=append conv=notrunc 2>/dev/null
fi
env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM LC_ALL=C \
  "$disk/Quillomar" "$command_string" 2>"$result.stderr"
echo $? >"$result.exit"
rm -f "$disk/filler"
cp -a "$disk/." "$result/"
