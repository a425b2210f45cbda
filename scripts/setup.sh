#!/usr/bin/env bash
# Installs everything the build, the game and the tests need from Debian's packages.
set -euo pipefail
packages=(
  build-essential cmake ninja-build pkg-config
  libpng-dev zlib1g-dev libjpeg-dev libmpg123-dev libfreetype-dev libsamplerate0-dev
  libmp3lame-dev
  fonts-ipafont-gothic
  libsdl2-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  clang libclang-rt-dev
  xvfb xauth x11-utils imagemagick
)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  sudo_cmd=""
  [ "$(id -u)" -ne 0 ] && sudo_cmd="sudo"
  export DEBIAN_FRONTEND=noninteractive
  $sudo_cmd apt-get update -qq
  $sudo_cmd apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
