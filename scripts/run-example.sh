#!/usr/bin/env bash
# Sets up a fresh machine, builds the program, and runs it on the bundled example the way a
# calling script does: in a program folder of its own.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
bash scripts/build.sh >/dev/null
folder=$(mktemp -d)
trap 'rm -rf "$folder"' EXIT
cp build/app/Quillomar "$folder/"
bash examples/calling-script.sh "$folder" examples/RawData.txt '::LF=::SP|::CR=::SP|World=Earth|::LP=[|::RP=]'
