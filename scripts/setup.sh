#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the game need.
set -euo pipefail
PKGS=(cmake g++ make pkg-config
      libsdl2-dev libsdl2-ttf-dev zlib1g-dev nlohmann-json3-dev
      libcurl4-openssl-dev libfmt-dev fonts-dejavu-core
      libgtest-dev libgmock-dev googletest libbenchmark-dev
      clang libclang-rt-14-dev lld
      libsodium-dev libcpp-httplib-dev libsqlite3-dev libhiredis-dev redis-server)
missing=()
for p in "${PKGS[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi
if [ "$(id -u)" -ne 0 ]; then
  echo "These packages are missing: ${missing[*]}"
  echo "Install them with:"
  echo "  sudo apt-get update && sudo apt-get install -y ${missing[*]}"
  exit 1
fi
export DEBIAN_FRONTEND=noninteractive
apt-get update -qq
apt-get install -y -qq "${missing[@]}"
