#!/usr/bin/env bash
# Installs the Debian 12 packages the project needs (as root), skipping apt
# when every one is there already.
set -euo pipefail
packages=(
  cmake g++ make pkg-config
  qtbase5-dev libqt5serialport5-dev
  libmodbus-dev
  socat xvfb xauth fonts-liberation
)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -q
  apt-get install -y -q --no-install-recommends "${missing[@]}"
fi
