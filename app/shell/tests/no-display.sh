#!/bin/sh
# SPDX-License-Identifier: LicenseRef-QuorvixLite
# QuorvixLite started where no window can be shown: one line on standard error, nothing
# on standard output, exit code 3 (not Qt's abort). Usage: no-display.sh PROGRAM
program=$1
dir=$(mktemp -d) || exit 1
trap 'rm -rf "$dir"' EXIT
status=0
check() {  # check LABEL ENV-ARGS...: runs the program with the environment given
    label=$1
    shift
    env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$@" "$program" >"$dir/out" 2>"$dir/err"
    rc=$?
    lines=$(wc -l <"$dir/err")
    if [ "$rc" -ne 3 ] || [ "$lines" -ne 1 ] || [ -s "$dir/out" ] ||
        ! grep -q '^QuorvixLite: no display' "$dir/err"; then
        echo "$label: exit $rc, standard error:" >&2
        cat "$dir/err" >&2
        status=1
    fi
}
check "nothing set"
check "X named without DISPLAY" QT_QPA_PLATFORM=xcb
check "Wayland named with only DISPLAY" QT_QPA_PLATFORM=wayland DISPLAY=:0
exit $status
