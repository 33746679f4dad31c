#!/usr/bin/env bash
# SPDX-License-Identifier: LicenseRef-QuorvixLite
# The project's test command, as CI runs it:
#
#   scripts/test.sh            installs what is missing, builds with warnings as errors and
#                              runs every test; then builds the whole system a second time
#                              with AddressSanitizer, UndefinedBehaviorSanitizer and
#                              LeakSanitizer and runs every test again. Exits 0 only when
#                              every test of both passes passes.
#   scripts/test.sh --quick [CTEST ARGS...]
#                              the developer's inner loop: one Release build in build/, no
#                              package installation, no sanitizer pass; the arguments go to
#                              ctest, for example `-L unit`, `-L gui` or `-R Calibration`.
#
# QUORVIX_BUILD_DIR and QUORVIX_ASAN_BUILD_DIR choose the two build folders (build/
# and build-asan/); QUORVIX_SANITIZER_PASS=0 skips the second pass of the full run.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build="${QUORVIX_BUILD_DIR:-$root/build}"
asan_build="${QUORVIX_ASAN_BUILD_DIR:-$root/build-asan}"
jobs="$(nproc)"
export QT_QPA_PLATFORM=offscreen

if [ "${1:-}" = "--quick" ]; then
  shift
  cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release
  cmake --build "$build" -j"$jobs"
  exec ctest --test-dir "$build" --output-on-failure -j"$jobs" "$@"
fi

"$root/scripts/install-deps.sh"

cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DQUORVIX_WERROR=ON
cmake --build "$build" -j"$jobs"
ctest --test-dir "$build" --output-on-failure -j"$jobs"

if [ "${QUORVIX_SANITIZER_PASS:-1}" != 0 ]; then
  echo "== Sanitizer pass (AddressSanitizer, UndefinedBehaviorSanitizer, LeakSanitizer) =="
  # -O1 with line tables only: quick to build, and the reports still name file and line.
  # Assertions stay on. The benchmarks are not tests and are left out.
  cmake -S "$root" -B "$asan_build" -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g1" \
    -DQUORVIX_SANITIZE=ON -DQUORVIX_BUILD_BENCH=OFF -DQUORVIX_WERROR=ON
  cmake --build "$asan_build" -j"$jobs"
  # Every report ends the process with an error. The GUI tests run here too; Qt leaves no
  # leak that LeakSanitizer reports, so no suppression list is needed (one that names a Qt
  # library would also hide a leak of ours made inside a Qt callback).
  ASAN_OPTIONS="detect_leaks=1:strict_string_checks=1:detect_stack_use_after_return=1" \
  UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1" \
    ctest --test-dir "$asan_build" --output-on-failure -j"$jobs"
fi
