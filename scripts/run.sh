#!/usr/bin/env bash
# SPDX-License-Identifier: LicenseRef-QuorvixLite
# Installs what is missing, builds in Release and starts the program.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build="${QUORVIX_BUILD_DIR:-$root/build}"

"$root/scripts/install-deps.sh"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release
cmake --build "$build" -j"$(nproc)"

if [ -x "$build/bin/QuorvixLite" ]; then
  exec "$root/scripts/start-quorvix.sh" "$build"
fi

cat <<MSG
Built the converters into $build/bin. Convert an image with, for example:
  $build/bin/bmp2zvq picture.bmp picture.zvq x          # messages on standard error
  $build/bin/zvq2bmp picture.zvq grey.bmp               # messages on standard error
or set WNX_INFN, WNX_ZVQOUTFN and WNX_ERROUTFN and run bmp2zvq with no arguments.
MSG
