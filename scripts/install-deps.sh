#!/usr/bin/env bash
# SPDX-License-Identifier: LicenseRef-QuorvixLite
# Installs the Debian packages the build and the tests need, when any is missing.
set -euo pipefail

packages=(
  build-essential cmake pkg-config python3
  qt6-base-dev libqt6test6 qt6-qpa-plugins
  libcfitsio-dev libtiff-dev
  zlib1g-dev libbz2-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  xvfb
  desktop-file-utils
  python3-specutils python3-astropy fitsverify
  slurm-wlm munge
)
# Extra packages for one script only, for example clang and libclang-rt-14-dev, which
# scripts/fuzz.sh asks for to build the fuzzers (the tests and CI do not need them).
packages+=("$@")

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  SUDO=""
  if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
