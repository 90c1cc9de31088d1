#!/usr/bin/env bash
# Sets up a fresh machine, builds the program (only the program: no tests), and runs it on the
# bundled example the way a calling script does: in a program folder of its own.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake --preset linux >/dev/null
cmake --build build -j "$(nproc)" --target Quillomar >/dev/null
folder=$(mktemp -d)
trap 'rm -rf "$folder"' EXIT
cp build/app/Quillomar "$folder/"
bash examples/calling-script.sh "$folder" examples/RawData.txt '::LF=::SP|::CR=::SP|World=Earth|::LP=[|::RP=]'
