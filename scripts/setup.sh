#!/usr/bin/env bash
# Installs what building, running and testing the program need on Debian. Safe to run again:
# only missing packages are installed.
set -euo pipefail

packages=(cmake g++ make pkg-config qt6-base-dev libgtest-dev locales xvfb xdotool x11-utils imagemagick time)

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
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}" >/dev/null
fi
