#!/usr/bin/env bash
# Exits 0 when this machine's kernel starts 32-bit x86 Linux programs, which Wine's 32-bit side
# (wine32) is; otherwise says why on standard error and exits 1. A kernel built without IA-32
# emulation, or a virtual machine that offers none, refuses them with "Exec format error".
#
# The program asked is the smallest one: an ELF header, one loadable segment and three
# instructions (exit with 42), so nothing of the i386 architecture needs to be installed first.
set -euo pipefail

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
printf '%b' \
  '\x7f\x45\x4c\x46\x01\x01\x01\x00\x00\x00\x00\x00\x00\x00\x00\x00' \
  '\x02\x00\x03\x00\x01\x00\x00\x00\x54\x80\x04\x08\x34\x00\x00\x00' \
  '\x00\x00\x00\x00\x00\x00\x00\x00\x34\x00\x20\x00\x01\x00\x00\x00' \
  '\x00\x00\x00\x00\x01\x00\x00\x00\x00\x00\x00\x00\x00\x80\x04\x08' \
  '\x00\x80\x04\x08\x60\x00\x00\x00\x60\x00\x00\x00\x05\x00\x00\x00' \
  '\x00\x10\x00\x00\xb8\x01\x00\x00\x00\xbb\x2a\x00\x00\x00\xcd\x80' \
  >"$work/exit42"
chmod +x "$work/exit42"

status=0
"$work/exit42" 2>"$work/error" || status=$?
if [ "$status" -eq 42 ]; then
  exit 0
fi
echo "this machine's kernel does not start 32-bit x86 programs (a 32-bit test program gave" \
  "exit status $status: $(tr -d '\n' <"$work/error" | sed 's/^.*: //'))" >&2
exit 1
