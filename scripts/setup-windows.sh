#!/usr/bin/env bash
# Installs what cross-building the Windows program and testing it under Wine need on Debian, on
# top of what scripts/setup.sh installs. Safe to run again: only missing packages are installed.
set -euo pipefail
bash "$(dirname "$0")/install-packages.sh" --no-install-recommends \
  g++-mingw-w64-x86-64 wine wine64 xvfb xdotool x11-utils
