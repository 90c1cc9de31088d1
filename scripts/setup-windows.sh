#!/usr/bin/env bash
# Installs what cross-building the Windows program and testing it under Wine need on Debian, on
# top of what scripts/setup.sh installs. Safe to run again: only missing packages are installed.
set -euo pipefail

packages=(g++-mingw-w64-x86-64 wine wine64 xvfb xdotool x11-utils)

missing=()
for package in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$package")
  fi
done

if ((${#missing[@]} > 0)); then
  sudo=""
  if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
  echo "Installing: ${missing[*]}"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi
