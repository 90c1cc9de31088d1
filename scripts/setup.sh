#!/usr/bin/env bash
# Installs what building, running, testing and packaging the program need on Debian (go-md2man
# makes the man page of the Linux package). Safe to run again:
# only missing packages are installed.
set -euo pipefail
bash "$(dirname "$0")/install-packages.sh" \
  cmake g++ make pkg-config qt6-base-dev libgtest-dev locales xvfb xdotool x11-utils imagemagick time \
  python3 python3-pytest python3-venv python3-pip python3-setuptools python3-wheel go-md2man
