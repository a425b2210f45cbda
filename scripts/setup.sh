#!/usr/bin/env bash
# Installs from Debian's packages what a build needs, for one purpose:
#   setup.sh play   the game: the compiler, CMake, Ninja, the libraries the programs and the data
#                   generators link, and the font the game and its pictures draw text with;
#   setup.sh test   (the default) all that, and the test tools: GoogleTest, Google Benchmark,
#                   clang with its sanitizer and libFuzzer runtimes, Xlib, and the virtual X server
#                   and X and picture tools of the desktop smoke tests.
# Only what is missing is installed (through sudo when not run as root).
set -euo pipefail
play=(
  build-essential cmake ninja-build pkg-config
  libpng-dev zlib1g-dev libjpeg-dev libmpg123-dev libfreetype-dev libsamplerate0-dev
  libmp3lame-dev libsdl2-dev
  fonts-ipafont-gothic
)
test=(
  libgtest-dev libgmock-dev libbenchmark-dev
  clang libclang-rt-dev
  libx11-dev xvfb xauth x11-utils imagemagick
)
case "${1:-test}" in
  play) packages=("${play[@]}") ;;
  test) packages=("${play[@]}" "${test[@]}") ;;
  *)
    echo "usage: $0 [play|test]" >&2
    exit 2
    ;;
esac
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
