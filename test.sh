#!/usr/bin/env bash
# Installs what is missing, builds Bootpad and its tests with AddressSanitizer and
# UndefinedBehaviorSanitizer, and runs every test, the core tests also on a copy of core
# with the vector paths off; with no arguments, then the core tests optimised. Exits
# non-zero on any failure.
set -euo pipefail
cd "$(dirname "$0")"

./scripts/install-deps.sh test
./scripts/check-format.sh

BUILD_DIR=${BUILD_DIR:-build-test}
./scripts/configure.sh "$BUILD_DIR" -DCMAKE_BUILD_TYPE=Debug -DBOOTPAD_SANITIZE=ON -DBOOTPAD_TESTS=ON \
  -DBOOTPAD_PLAIN_TESTS=ON
cmake --build "$BUILD_DIR" -j "$(nproc)"
ctest --test-dir "$BUILD_DIR" --output-on-failure -j "${TEST_JOBS:-2}" "$@"

# A full run also tests core as users run it, in a tree that builds the core tests alone:
# optimised with the normal allocator (faults that the sanitizers' allocator hides).
if [ $# -eq 0 ]; then
  release="${BUILD_DIR}-release"
  ./scripts/configure.sh "$release" -DCMAKE_BUILD_TYPE=Release -DBOOTPAD_TESTS=ON
  cmake --build "$release" -j "$(nproc)" --target core_tests
  ctest --test-dir "$release" --output-on-failure -j "${TEST_JOBS:-2}" -L core
fi
