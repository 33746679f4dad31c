#!/usr/bin/env bash
# SPDX-License-Identifier: LicenseRef-QuorvixLite
# Starts QuorvixLite from a build folder: the program runs in <build>/run, which holds
# the logo and the sample images, so the logo shows at start-up and File > Open lists
# the samples.
#   scripts/start-quorvix.sh [build-folder]
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=$(cd "${1:-${QUORVIX_BUILD_DIR:-$root/build}}" && pwd)
program="$build/bin/QuorvixLite"
share="$build/share/quorvixlite"

if [ ! -x "$program" ]; then
  echo "QuorvixLite is not built in $build (expected $program)." >&2
  echo "Build it with: cmake -S \"$root\" -B \"$build\" && cmake --build \"$build\"" >&2
  exit 1
fi

run="$build/run"
mkdir -p "$run"
if [ -f "$share/QuorvixLiteLogo.bmp" ]; then
  cp -f "$share/QuorvixLiteLogo.bmp" "$run/"
fi
if [ -d "$share/samples" ]; then
  # Refresh the samples, but leave anything the user saved in the run folder alone.
  cp -f "$share/samples/"* "$run/"
fi
cd "$run"

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
  if [ "${QUORVIX_XVFB:-0}" = "1" ] && command -v xvfb-run >/dev/null 2>&1; then
    # An invisible display, for smoke tests on machines without a screen.
    exec xvfb-run -a "$program"
  fi
  cat >&2 <<MSG
QuorvixLite needs a graphical display, and none was found (DISPLAY and WAYLAND_DISPLAY
are both unset). Start it from a desktop session or over ssh -X, for example:
  cd "$run" && "$program"
The command-line converters in $build/bin work without a display.
MSG
  if command -v xvfb-run >/dev/null 2>&1; then
    echo "To start it on an invisible display (nothing will be shown): QUORVIX_XVFB=1 $0 \"$build\"" >&2
  fi
  exit 3
fi

exec "$program"
