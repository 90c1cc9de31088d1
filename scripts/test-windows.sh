#!/usr/bin/env bash
# Cross-builds the native Windows program (build-windows/exe/app/Quillomar.exe) with mingw-w64
# and runs its tests under Wine: a fresh Wine prefix and an X server (Xvfb) of this script's own,
# both gone at the end. Installs what it needs first, like scripts/setup.sh.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
bash scripts/setup-windows.sh

jobs=$(nproc)
cmake --preset windows >/dev/null
cmake --build build-windows/exe -j "$jobs"
# The tests are a program of this machine that starts the Windows program through Wine.
cmake --preset windows-tests >/dev/null
cmake --build build-windows/host -j "$jobs" --target windows_tests

# A fresh Wine prefix and an X server of this script's own.
source scripts/lib/wine-session.sh
start_wine_session

cd build-windows/host
ctest -L windows --output-on-failure --timeout 300
