#!/usr/bin/env bash
# Installs the build and test dependencies on Debian when they are missing.
set -euo pipefail
pkgs=(g++ cmake ninja-build python3 libgtest-dev libbenchmark-dev libmpfr-dev libmpc-dev libgmp-dev libsleef-dev binutils pkg-config clang)
missing=()
for p in "${pkgs[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO=sudo
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq "${missing[@]}"
fi
