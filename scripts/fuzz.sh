#!/usr/bin/env bash
# SPDX-License-Identifier: LicenseRef-QuorvixLite
# Builds the libFuzzer targets with clang (AddressSanitizer and UndefinedBehaviorSanitizer,
# every report fatal) and runs them. Not part of the test run: the seed corpus and the
# crash files are replayed by the ordinary tests instead.
#
#   scripts/fuzz.sh build                      build every fuzz_<target> into build-fuzzers/bin
#   scripts/fuzz.sh list                       the target names
#   scripts/fuzz.sh run TARGET [FLAGS...]      fuzz TARGET; extra libFuzzer flags such as
#                                              -runs=10000000 or -max_total_time=600
#   scripts/fuzz.sh merge TARGET               add the inputs found so far that reach new
#                                              code to fuzz/corpus/TARGET (minimised)
#   scripts/fuzz.sh seeds                      rewrite the seed files of fuzz/corpus
#
# A run keeps the inputs it finds in build-fuzzers/corpus/TARGET and writes a crashing
# input to build-fuzzers/artifacts/. Once the fault is fixed, copy the input to
# fuzz/crashes/TARGET/ so that the replay test keeps it fixed.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build="${QUORVIX_FUZZ_BUILD_DIR:-$root/build-fuzzers}"

export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-halt_on_error=1:print_stacktrace=1}"
# The targets that read through a file keep it in a private folder under TMPDIR; a
# memory file system makes those writes a hundred times faster than a disk.
if [ -z "${TMPDIR:-}" ] && [ -d /dev/shm ] && [ -w /dev/shm ]; then export TMPDIR=/dev/shm; fi

targets() {
  sed -n '/^set(QUORVIX_FUZZ_TARGETS/,/)/p' "$root/fuzz/CMakeLists.txt" |
    sed -e 's/set(QUORVIX_FUZZ_TARGETS//' -e 's/)//' | tr -s ' \n' '\n' | sed '/^$/d'
}

# The flags of fuzz/options/TARGET.options ("name = value" lines of its [libfuzzer]
# section); the dictionary is looked up in fuzz/dict.
options() {
  local file="$root/fuzz/options/$1.options"
  [ -f "$file" ] || return 0
  sed -n '/^\[libfuzzer\]/,/^\[/p' "$file" | grep -E '^[a-z_]+ *=' | while IFS='=' read -r name value; do
    name=$(echo "$name" | tr -d ' ')
    value=$(echo "$value" | sed 's/^ *//; s/ *$//')
    if [ "$name" = dict ]; then value="$root/fuzz/dict/$value"; fi
    echo "-$name=$value"
  done
}

build() {
  "$root/scripts/install-deps.sh" clang libclang-rt-14-dev
  local flags="-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer"
  flags+=" -fsanitize-coverage-ignorelist=$root/fuzz/coverage-ignore.txt"
  # The g++ build is the one that holds the code to -Werror; warnings that only clang
  # gives must not stop the fuzzers from being built.
  local w
  for w in unused-function unused-private-field unused-const-variable unused-lambda-capture \
           unused-but-set-variable deprecated-declarations; do
    flags+=" -Wno-error=$w"
  done
  CC=clang CXX=clang++ cmake -S "$root" -B "$build" \
    -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-O2 -g" \
    -DCMAKE_CXX_FLAGS="$flags" -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" \
    -DQUORVIX_FUZZERS=ON -DQUORVIX_BUILD_GUI=OFF -DQUORVIX_BUILD_BENCH=OFF >/dev/null
  cmake --build "$build" -j"$(nproc)" --target fuzzers
}

known() {
  targets | grep -qx "$1" || { echo "unknown target '$1'; targets: $(targets | tr '\n' ' ')" >&2; exit 2; }
}

case "${1:-}" in
  build)
    build
    ;;
  list)
    targets
    ;;
  run)
    target="${2:?target name}"
    known "$target"
    shift 2
    [ -x "$build/bin/fuzz_$target" ] || build
    mkdir -p "$build/corpus/$target" "$build/artifacts"
    # shellcheck disable=SC2046
    exec "$build/bin/fuzz_$target" $(options "$target") -artifact_prefix="$build/artifacts/$target-" "$@" \
      "$build/corpus/$target" "$root/fuzz/corpus/$target"
    ;;
  merge)
    target="${2:?target name}"
    known "$target"
    [ -x "$build/bin/fuzz_$target" ] || build
    # shellcheck disable=SC2046
    "$build/bin/fuzz_$target" $(options "$target" | grep -v -- '-dict=') -merge=1 \
      "$root/fuzz/corpus/$target" "$build/corpus/$target"
    ;;
  seeds)
    cmake -S "$root" -B "$build-seeds" -DCMAKE_BUILD_TYPE=Release -DQUORVIX_BUILD_GUI=OFF -DQUORVIX_BUILD_BENCH=OFF >/dev/null
    cmake --build "$build-seeds" -j"$(nproc)" --target fuzz_seeds
    "$build-seeds/bin/fuzz_seeds" "$root/fuzz/corpus"
    ;;
  *)
    sed -n '2,18p' "${BASH_SOURCE[0]}" | sed 's/^# \{0,1\}//'
    exit 2
    ;;
esac
