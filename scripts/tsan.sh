#!/usr/bin/env bash
# SPDX-License-Identifier: LicenseRef-QuorvixLite
# ThreadSanitizer pass over the code that runs threads: quorvix-batch with several jobs
# (its tests run the program with --jobs 3, 8 and the default, compare the outputs with
# --jobs 1, and interrupt runs with signals). Builds the engine and the batch without
# the windows in build-tsan. Not part of scripts/test.sh, which runs AddressSanitizer
# and UndefinedBehaviorSanitizer over everything.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build="${QUORVIX_TSAN_BUILD_DIR:-$root/build-tsan}"

"$root/scripts/install-deps.sh"
# GCC 12 gives false "may be used uninitialized" warnings for std::optional under the
# thread sanitizer's instrumentation; -Werror would stop the build on them.
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUORVIX_BUILD_GUI=OFF -DQUORVIX_BUILD_BENCH=OFF \
  -DCMAKE_CXX_FLAGS="-fsanitize=thread -Wno-maybe-uninitialized" -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=thread"
cmake --build "$build" -j"$(nproc)" --target quorvix-batch batch_tests \
  bmp2zvq zvq2bmp zvq2fit zvq2pgm fit2zvq tif2zvq pgm2zvq
# A report ends the program with exit code 66, which the tests see as a failure.
TSAN_OPTIONS="halt_on_error=1 exitcode=66" "$build/bin/batch_tests"
