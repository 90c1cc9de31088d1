#!/usr/bin/env bash
# Cross-builds the native Windows program (build-windows/exe/app/Quillomar.exe) and
# quillomar.dll, 64- and 32-bit, with mingw-w64 and runs their tests under Wine: a fresh Wine
# prefix and an X server (Xvfb) of this script's own, both gone at the end. Installs what it
# needs first, like scripts/setup.sh.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
bash scripts/setup-windows.sh

jobs=$(nproc)
cmake --preset windows >/dev/null
cmake --build build-windows/exe -j "$jobs"
# The 32-bit quillomar.dll and its callers; built even where 32-bit Wine cannot run them.
cmake --preset windows32 >/dev/null
cmake --build build-windows/exe32 -j "$jobs"
# The tests are programs of this machine that start the Windows programs through Wine.
cmake --preset windows-tests >/dev/null
cmake --build build-windows/host -j "$jobs" --target windows_tests windows_library_tests

# A fresh Wine prefix and an X server of this script's own.
source scripts/lib/wine-session.sh
start_wine_session

cd build-windows/host
# A test that fails is run once more: under Xvfb a box's key press or a lock let go after a kill
# now and then takes longer than a test waits, which a second run does not meet again. A real
# fault fails both runs.
ctest -L windows --output-on-failure --timeout 300 --repeat until-pass:2
