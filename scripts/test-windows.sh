#!/usr/bin/env bash
# Cross-builds the native Windows program (build-windows/exe/app/Quillomar.exe) with mingw-w64
# and runs its tests under Wine: a fresh Wine prefix and an X server (Xvfb) of this script's own,
# both gone at the end. Installs what it needs first, like scripts/setup.sh.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
bash scripts/setup-windows.sh

jobs=$(nproc)
cmake -S . -B build-windows/exe -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake \
  -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build-windows/exe -j "$jobs"
# The tests are a program of this machine that starts the Windows program through Wine.
cmake -S . -B build-windows/host -DCMAKE_BUILD_TYPE=Release -DQUILLOMAR_WITH_QT=OFF \
  -DQUILLOMAR_WINDOWS_EXE="$PWD/build-windows/exe/app/Quillomar.exe" >/dev/null
cmake --build build-windows/host -j "$jobs" --target windows_tests

work=$(mktemp -d)
xvfb_pid=""
cleanup() {
  # Only what this script started: the prefix's Wine processes, then its X server.
  if [ -d "$work/prefix" ]; then timeout 30 wineserver -k 2>/dev/null || true; fi
  if [ -n "$xvfb_pid" ]; then
    kill "$xvfb_pid" 2>/dev/null || true
    wait "$xvfb_pid" 2>/dev/null || true
  fi
  rm -rf "$work"
}
trap cleanup EXIT

# An X server on a display nobody uses: Xvfb picks a free one and tells its number.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xvfb_pid=$!
for _ in $(seq 100); do
  [ -s "$work/display" ] && break
  sleep 0.1
done
[ -s "$work/display" ] || { echo "Xvfb did not start:" >&2; cat "$work/xvfb.log" >&2; exit 1; }
export DISPLAY=":$(head -n1 "$work/display")"

# A fresh 64-bit prefix; without a window manager each window would take 2 s to close unless
# Wine's X11 driver leaves windows unmanaged. No Mono or Gecko installers: nothing here needs them.
export WINEPREFIX="$work/prefix" WINEARCH=win64 WINEDEBUG=-all
WINEDLLOVERRIDES="mscoree,mshtml=" timeout 300 wineboot -i >/dev/null 2>&1
timeout 60 wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /t REG_SZ /d N /f >/dev/null
timeout 60 wineserver -w
# One Wine server for all the runs, rather than one started per run.
wineserver -p

cd build-windows/host
ctest -L windows --output-on-failure --timeout 300
