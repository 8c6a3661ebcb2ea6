#!/usr/bin/env bash
# Installs what is missing, builds Bootpad and its tests with AddressSanitizer and
# UndefinedBehaviorSanitizer, and runs every test; with no arguments, then the core tests
# optimised and with the vector paths off. Exits non-zero on any failure.
set -euo pipefail
cd "$(dirname "$0")"

./scripts/install-deps.sh test
./scripts/check-format.sh

BUILD_DIR=${BUILD_DIR:-build-test}
./scripts/configure.sh "$BUILD_DIR" -DCMAKE_BUILD_TYPE=Debug -DBOOTPAD_SANITIZE=ON -DBOOTPAD_TESTS=ON
cmake --build "$BUILD_DIR" -j "$(nproc)"
ctest --test-dir "$BUILD_DIR" --output-on-failure -j "${TEST_JOBS:-2}" "$@"

# A full run also tests core as users run it, in trees that build the core tests alone:
# optimised with the normal allocator (faults that the sanitizers' allocator hides), and
# with the vector paths off, so that the plain loops they stand in for run too.
if [ $# -eq 0 ]; then
  core_tree() {
    local dir=$1
    shift
    ./scripts/configure.sh "$dir" -DBOOTPAD_TESTS=ON "$@"
    cmake --build "$dir" -j "$(nproc)" --target core_tests
    ctest --test-dir "$dir" --output-on-failure -j "${TEST_JOBS:-2}" -L core
  }
  core_tree "${BUILD_DIR}-release" -DCMAKE_BUILD_TYPE=Release
  core_tree "${BUILD_DIR}-nosimd" -DCMAKE_BUILD_TYPE=Debug -DBOOTPAD_SANITIZE=ON -DBOOTPAD_SIMD=OFF
fi
