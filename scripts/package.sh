#!/usr/bin/env bash
# Builds the two packages users install, into dist/:
#   Quillomar-<version>-linux-<processor>.tar.gz   the Linux program (Qt 6, or no display)
#   Quillomar-<version>-windows.zip                the Windows program, and quillomar.dll for
#                                                  64-bit (x64/) and 32-bit (x86/) callers
# each one folder holding the program, README, LICENSE, CHANGELOG.md, the reference (docs/; in the
# Linux one also as the man page docs/Quillomar.1), the example callers of its system, and the
# library with its header and callers.
# With --linux only the Linux archive is built, which needs neither mingw-w64 nor Wine.
# With --test it checks what each holds, then unpacks each into a fresh folder and runs the
# example from there as a user would: the shell caller and the Python package's wheel with the
# Linux one here, the batch caller with the Windows one under Wine; and checks the Windows DLLs
# as shipped (their tables, and a caller that loads each from its folder under Wine). Installs
# what it needs first.
#   package.sh [--linux] [--test]
set -euo pipefail
cd "$(dirname "$0")/.."
run_tests=false
systems="linux windows"
for argument in "$@"; do
  case $argument in
    --test) run_tests=true ;;
    --linux) systems=linux ;;
    *) echo "usage: package.sh [--linux] [--test]" >&2; exit 64 ;;
  esac
done
bash scripts/setup.sh
[ "$systems" = linux ] || bash scripts/setup-windows.sh

jobs=$(nproc)
dist=$PWD/dist
rm -rf "$dist"
mkdir -p "$dist"
# Packages are built without the tests: what ships is the program and its documents.
cmake --preset package-linux >/dev/null
cmake --build build-package/linux -j "$jobs" >/dev/null
if [ "$systems" != linux ]; then
  # The 32-bit DLL first: the Windows package carries it (QUILLOMAR_X86_LIBRARY).
  cmake --preset package-windows32 >/dev/null
  cmake --build build-package/windows32 -j "$jobs" >/dev/null
  cmake --preset package-windows >/dev/null
  cmake --build build-package/windows -j "$jobs" >/dev/null
fi
for system in $systems; do
  (cd "build-package/$system" && cpack --config CPackConfig.cmake -B "$dist" >/dev/null)
done
rm -rf "$dist/_CPack_Packages"
ls -l "$dist"

$run_tests || exit 0

# What each holds: its system's program and callers, the documents, the licence and changelog.
version=$(sed -n 's/^project(Quillomar VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
for package in "$dist"/Quillomar-*; do
  python3 scripts/lib/check-package-contents.py "$package" "$version"
done

# The example a user runs first: two lines in, one line out.
command='::LF=::SP|::CR=::SP|World=Earth'
expected=$(printf 'Hello  Earth (of text)  \r\n' | od -An -c)
check() {  # check FOLDER WHAT: the run left the expected output and SUCCESS
  local folder=$1 what=$2
  if [ "$(tr -d '\r' <"$folder/ScrubSemaphore.txt")" != SUCCESS ] ||
    [ "$(od -An -c "$folder/ModData.txt")" != "$expected" ]; then
    echo "$what: the example gave another result:" >&2
    cat "$folder/ScrubSemaphore.txt" >&2 || true
    od -c "$folder/ModData.txt" >&2 || true
    exit 1
  fi
  echo "$what: the example ran from the unpacked folder"
}

unpacked=$(mktemp -d)
trap 'rm -rf "$unpacked"' EXIT
tar -xzf "$dist"/Quillomar-*-linux-*.tar.gz -C "$unpacked"
folder=$(echo "$unpacked"/Quillomar-*-linux-*)
(cd "$folder" && env -u DISPLAY -u WAYLAND_DISPLAY \
  bash examples/calling-script.sh "$folder" examples/RawData.txt "$command" >/dev/null)
check "$folder" "Linux package"
# The library's C and Python callers in the same folder, on the same example, give the bytes the
# program wrote: scrub.c built with the line its comment gives for the package, whole and
# streamed, and quillomar.py, which loads the libquillomar.so link.
build_line=$(sed -n '/^ \* Built at the top of the unpacked Linux package/{n;s/^ \*  *//;p;}' \
  "$folder/examples/scrub.c")
if [ -z "$build_line" ]; then
  echo "Linux package: examples/scrub.c gives no build line for the package" >&2
  exit 1
fi
(cd "$folder" && sh -c "$build_line" &&
  ./scrub "$command" examples/RawData.txt >scrubbed-whole.txt 2>/dev/null &&
  ./scrub "$command" examples/RawData.txt scrubbed-streamed.txt 2>/dev/null &&
  python3 examples/quillomar.py "$command" examples/RawData.txt >scrubbed-python.txt 2>/dev/null)
for scrubbed in whole streamed python; do
  if ! cmp -s "$folder/ModData.txt" "$folder/scrubbed-$scrubbed.txt"; then
    echo "Linux package: the library's $scrubbed scrub differs from the program's output" >&2
    exit 1
  fi
done
echo "Linux package: scrub.c built with its line and quillomar.py gave the program's bytes"

# The Python package from the unpacked folder, as its users make it with the system's Python: the
# wheel, installed into a fresh virtual environment, filtering the example there.
python=/usr/bin/python3
rm -f "$folder/ModData.txt" "$folder/ScrubSemaphore.txt"
"$python" -m pip wheel -q --no-cache-dir --no-index --no-build-isolation -w "$unpacked/wheels" \
  "$folder" >/dev/null
"$python" -m venv "$unpacked/venv"
"$unpacked/venv/bin/python" -m pip install -q --no-cache-dir --no-index "$unpacked"/wheels/*.whl
(cd "$unpacked" && "$unpacked/venv/bin/python" -m quillomar "$command" \
  "$folder/examples/RawData.txt" "$folder/ModData.txt" 2>"$folder/ScrubSemaphore.txt")
check "$folder" "Linux package's Python wheel ($(basename "$unpacked"/wheels/*.whl))"

# The man page reads as one, with the package's version.
if ! grep -q "^\.TH QUILLOMAR 1 .*\"Quillomar $version\"" "$folder/docs/Quillomar.1"; then
  echo "Linux package: docs/Quillomar.1 is no man page of Quillomar $version" >&2
  exit 1
fi
echo "Linux package: docs/Quillomar.1 is the man page of Quillomar $version"

[ "$systems" = linux ] && exit 0

python3 -c 'import sys, zipfile; zipfile.ZipFile(sys.argv[1]).extractall(sys.argv[2])' \
  "$dist"/Quillomar-*-windows.zip "$unpacked"
folder=$(echo "$unpacked"/Quillomar-*-windows)
source scripts/lib/wine-session.sh
start_wine_session  # the unpacked folder is still removed at the end, after the session
# Each Windows program is started with the Wine loader of its own bitness.
wine_start=$PWD/scripts/lib/wine-start.sh
# The batch caller with its own command string, which holds the example's pairs and more.
windows_folder=$(bash "$wine_start" winepath -w "$folder/")
(cd "$folder" && timeout 120 bash "$wine_start" cmd /c 'examples\calling-script.cmd' \
  "$windows_folder" 'examples\RawData.txt' >/dev/null)
check "$folder" "Windows package"

# The DLLs as shipped: each of its bitness, needing no DLL beside it, exporting the header's
# entries by plain names; then loaded from its folder by the test caller, as VBA and ctypes
# load it, and given the fixed runs (the 32-bit one only where 32-bit programs can run).
for bitness in x64 x86; do
  python3 scripts/lib/check-dll.py x86_64-w64-mingw32-objdump "$folder/quillomar.h" "$bitness" \
    "$folder/$bitness/quillomar.dll"
done
for bitness in x64 x86; do
  build=build-package/windows
  if [ "$bitness" = x86 ]; then
    build=build-package/windows32
    if ! why=$(bash scripts/lib/runs-32-bit-programs.sh 2>&1); then
      echo "Windows package: x86/quillomar.dll not run: $why"
      continue
    fi
  fi
  cp "$build/api/LibraryCaller.exe" "$folder/$bitness/"
  if ! result=$(timeout 300 bash "$wine_start" "$folder/$bitness/LibraryCaller.exe" fixed-runs |
    tr -d '\r'); then
    echo "Windows package: $bitness/quillomar.dll failed the fixed runs:" >&2
    echo "$result" >&2
    exit 1
  fi
  rm "$folder/$bitness/LibraryCaller.exe"
  echo "Windows package: $bitness/quillomar.dll gave the fixed runs' bytes ($result)"
done
