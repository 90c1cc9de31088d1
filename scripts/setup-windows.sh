#!/usr/bin/env bash
# Installs what cross-building the Windows program and its library and testing them under Wine
# need on Debian, on top of what scripts/setup.sh installs. Safe to run again: only missing
# packages are installed.
#
# The 32-bit quillomar.dll (for 32-bit Office and other 32-bit callers) is built with the i686
# compilers and run under Wine's 32-bit side, wine32, a package of the i386 architecture: the
# machine is given that architecture once, before the package lists are read. wine32 is left
# out where the kernel cannot start 32-bit programs: there its loader cannot start, and `wine`,
# which prefers it whenever it is installed, would then fail for 64-bit programs too.
set -euo pipefail
here=$(dirname "$0")

packages=(g++-mingw-w64-x86-64 g++-mingw-w64-i686 wine wine64 xvfb xdotool x11-utils)
if bash "$here/lib/runs-32-bit-programs.sh" 2>/dev/null; then
  if ! dpkg --print-foreign-architectures | grep -qx i386; then
    sudo=""
    if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
    echo "Adding the i386 architecture for wine32"
    $sudo dpkg --add-architecture i386
    # install-packages.sh reads the package lists again before it installs what is missing.
  fi
  packages+=(wine32:i386)
else
  reason=$(bash "$here/lib/runs-32-bit-programs.sh" 2>&1 || true)
  echo "Leaving out wine32, so the 32-bit quillomar.dll is built but not run: $reason"
  if dpkg-query -W -f='${Status}' wine32:i386 2>/dev/null | grep -q "install ok installed"; then
    echo "warning: wine32 is installed and cannot start here, so wine fails for every program;" \
      "remove it with: apt-get remove wine32:i386" >&2
  fi
fi

bash "$here/install-packages.sh" --no-install-recommends "${packages[@]}"
