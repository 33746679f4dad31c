#!/bin/sh
# SPDX-License-Identifier: LicenseRef-QuorvixLite
# Installs the build folder given into a temporary prefix and checks the desktop entry
# installed there: desktop-file-validate reports no error or warning (hints, such as the
# one about two main categories, are advice), the program is started with
# the file to open, the entry declares the image types, and the applications cache that
# "Open With" reads lists the program for them.
#   validate-desktop-entry.sh BUILD-FOLDER [CMAKE]
set -eu
build=$1
cmake=${2:-cmake}
if ! command -v desktop-file-validate >/dev/null 2>&1; then
  echo "desktop-file-validate not found (Debian package desktop-file-utils): test skipped"
  exit 77
fi
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
"$cmake" --install "$build" --prefix "$prefix" >/dev/null
entry="$prefix/share/applications/quorvixlite.desktop"

report=$(desktop-file-validate "$entry" 2>&1) || { echo "$report"; exit 1; }
if printf '%s\n' "$report" | grep -q ': \(error\|warning\): '; then echo "$report"; exit 1; fi

grep -qx "Exec=$prefix/bin/QuorvixLite %f" "$entry" || { echo "Exec line:"; grep '^Exec=' "$entry"; exit 1; }
grep -qx 'MimeType=image/bmp;application/fits;image/tiff;image/x-portable-graymap;' "$entry" || { echo "MimeType line:"; grep '^MimeType=' "$entry"; exit 1; }
test -x "$prefix/bin/QuorvixLite"
if command -v update-desktop-database >/dev/null 2>&1; then
  for type in image/bmp application/fits image/tiff image/x-portable-graymap; do
    grep -qx "$type=quorvixlite.desktop;" "$prefix/share/applications/mimeinfo.cache" ||
      { echo "mimeinfo.cache:"; cat "$prefix/share/applications/mimeinfo.cache"; exit 1; }
  done
fi
echo "desktop entry valid: $entry"
