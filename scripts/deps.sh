#!/usr/bin/env bash
# Installs every Debian package the build, the program and the tests need; does nothing when all are present.
set -euo pipefail

PACKAGES=(
  # build tools
  cmake ninja-build g++ pkg-config ccache lld
  # tests and benchmarks
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  # the peers the benchmarks measure against
  rapidjson-dev
  # platform libraries
  libsdl2-dev libsdl2-mixer-dev libsdl2-net-dev libsdl2-image-dev libsdl2-ttf-dev
  libavformat-dev libavcodec-dev libavutil-dev libswscale-dev
  zlib1g-dev liblz4-dev libtomcrypt-dev libtommath-dev libsquish-dev libglew-dev
  # the seats' keys and the signed turns of a network game (Ed25519)
  libsodium-dev
  libvorbisidec-dev libvorbis-dev libjpeg62-turbo-dev libfreetype-dev fonts-dejavu-core
  # clang with libFuzzer: the fuzz harnesses (scripts/fuzz.sh, and the test command's check that clang builds them)
  clang libclang-rt-14-dev
  # headless window and software GL for the tests
  xvfb xauth mesa-utils libgl1-mesa-dri
  # screen captures of the program's smoke test (xwd), and in the tests' own process (Xlib's headers)
  x11-apps libx11-dev
  # a player's key press for the program's smoke test (XTest, loaded at run time)
  libxtst6
)

# One query for all: dpkg-query prints "install ok installed" only for a fully installed package.
installed=$(dpkg-query -W -f='${Package} ${Status}\n' "${PACKAGES[@]}" 2>/dev/null |
  awk '$2 == "install" && $3 == "ok" && $4 == "installed" { print $1 }' || true)
missing=()
for p in "${PACKAGES[@]}"; do
  grep -qxF "$p" <<<"$installed" || missing+=("$p")
done

[ ${#missing[@]} -eq 0 ] && exit 0

if [ "$(id -u)" -ne 0 ]; then
  echo "deps: missing packages: ${missing[*]}; run as root or install them" >&2
  exit 1
fi

echo "deps: installing ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
apt-get update -qq
apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
