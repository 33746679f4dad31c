#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test with CTest; then builds the
# whole system a second time with AddressSanitizer and UndefinedBehaviorSanitizer and
# runs every test again, so that a memory error, a leak or undefined behaviour fails
# the run as a wrong result does. Exits 0 only when every test of both passes passes.
#
# QUORVIX_BUILD_DIR and QUORVIX_ASAN_BUILD_DIR choose the two build folders (build/
# and build-asan/); QUORVIX_SANITIZER_PASS=0 skips the second pass on a developer's
# machine. CI runs both.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build="${QUORVIX_BUILD_DIR:-$root/build}"
asan_build="${QUORVIX_ASAN_BUILD_DIR:-$root/build-asan}"
jobs="$(nproc)"

"$root/scripts/install-deps.sh"
export QT_QPA_PLATFORM=offscreen

cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release
cmake --build "$build" -j"$jobs"
ctest --test-dir "$build" --output-on-failure -j"$jobs"

if [ "${QUORVIX_SANITIZER_PASS:-1}" != 0 ]; then
  echo "== Sanitizer pass (AddressSanitizer, UndefinedBehaviorSanitizer, LeakSanitizer) =="
  # -O1 with line tables only: quick to build, and the reports still name file and line.
  # Assertions stay on. The benchmarks are not tests and are left out.
  cmake -S "$root" -B "$asan_build" -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g1" \
    -DQUORVIX_SANITIZE=ON -DQUORVIX_BUILD_BENCH=OFF
  cmake --build "$asan_build" -j"$jobs"
  # Every report ends the process with an error. The GUI tests run here too; Qt leaves no
  # leak that LeakSanitizer reports, so no suppression list is needed (one that names a Qt
  # library would also hide a leak of ours made inside a Qt callback).
  ASAN_OPTIONS="detect_leaks=1:strict_string_checks=1:detect_stack_use_after_return=1" \
  UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1" \
    ctest --test-dir "$asan_build" --output-on-failure -j"$jobs"
fi
