#!/usr/bin/env bash
# Starts a Windows program under Wine with the loader of its own bitness, in this process's
# place (exec: the same process id, so a caller that ends it by that id ends the program):
#   bash scripts/lib/wine-start.sh PROGRAM [ARGUMENT...]
# The one place where the scripts and the tests choose a loader.
#
# PROGRAM is a file, whose PE header's machine field tells its bitness, or the name of one of
# Wine's own programs (cmd, cscript, reg, wineboot, winepath, ...), which are of the prefix's
# bitness: 64-bit, as the prefixes here are (WINEARCH=win32 makes them 32-bit).
# - a 64-bit program goes to wine64 where the system has it, otherwise to wine;
# - a 32-bit program goes to wine, the only loader that can start it.
# `wine` alone would not do for a 64-bit program: where Wine's 32-bit side (wine32) is
# installed, it starts every program through the 32-bit loader first, which cannot start one
# in a folder 300 characters deep.
set -euo pipefail

if [ $# -eq 0 ]; then
  echo "usage: wine-start.sh PROGRAM [ARGUMENT...]" >&2
  exit 64
fi
program=$1

# The machine field of a PE file ("8664" for x86-64, "14c" for i386), or nothing when the file
# is no PE file. The header's place is the 32-bit number at 0x3C; it begins "PE\0\0".
pe_machine() {
  local file=$1 at=() bytes=()
  read -r -a at < <(od -An -v -t u1 -j 60 -N 4 -- "$file" 2>/dev/null) || true
  [ "${#at[@]}" -eq 4 ] || return 0
  local offset=$((at[0] + (at[1] << 8) + (at[2] << 16) + (at[3] << 24)))
  read -r -a bytes < <(od -An -v -t u1 -j "$offset" -N 6 -- "$file" 2>/dev/null) || true
  [ "${#bytes[@]}" -eq 6 ] && [ "${bytes[*]:0:4}" = "80 69 0 0" ] || return 0
  printf '%x\n' $((bytes[4] + (bytes[5] << 8)))
}

wine64_loader() {
  if command -v wine64 >/dev/null 2>&1; then
    command -v wine64
  elif [ -x /usr/lib/wine/wine64 ]; then
    echo /usr/lib/wine/wine64  # Debian's place for it, off PATH
  fi
}

if [ -f "$program" ]; then
  case "$(pe_machine "$program")" in
    8664) bits=64 ;;
    14c) bits=32 ;;
    *)
      echo "wine-start.sh: $program is no 64-bit or 32-bit x86 Windows program" >&2
      exit 64
      ;;
  esac
elif [ "${WINEARCH:-win64}" = win32 ]; then
  bits=32
else
  bits=64
fi

if [ "$bits" = 64 ]; then
  loader=$(wine64_loader)
  if [ -n "$loader" ]; then
    # As Debian's wine wrapper does when it takes wine64: a program this one starts is then
    # given the loader of its own bitness by Wine, named from this one.
    export WINELOADER=${WINELOADER:-$loader}
    exec "$loader" "$@"
  fi
fi
exec wine "$@"
