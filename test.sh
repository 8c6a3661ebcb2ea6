#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs what is missing, builds Bootpad and its tests with clang, AddressSanitizer and
# UndefinedBehaviorSanitizer, and runs every test, the core tests also on a copy of core
# with the vector paths off; with no arguments, then builds Bootpad optimised with the
# compiler ./run.sh uses and runs the core tests built so. Exits non-zero on any failure.
set -euo pipefail
cd "$(dirname "$0")"

./scripts/install-deps.sh test
./scripts/check-format.sh

# clang builds this tree in under half the CPU time g++ takes, precompiled headers above all.
BUILD_DIR=${BUILD_DIR:-build-test}
# A tree configured before with another compiler starts afresh: CMake would otherwise drop
# the options given here along with its old settings.
if [ -f "$BUILD_DIR/CMakeCache.txt" ] \
  && ! grep -q '^CMAKE_CXX_COMPILER:[A-Z]*=.*clang++$' "$BUILD_DIR/CMakeCache.txt"; then
  rm -rf "$BUILD_DIR/CMakeCache.txt" "$BUILD_DIR/CMakeFiles"
fi
./scripts/configure.sh "$BUILD_DIR" -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=Debug \
  -DBOOTPAD_SANITIZE=ON -DBOOTPAD_TESTS=ON -DBOOTPAD_PLAIN_TESTS=ON
cmake --build "$BUILD_DIR" -j "$(nproc)"
ctest --test-dir "$BUILD_DIR" --output-on-failure -j "${TEST_JOBS:-2}" "$@"

# A full run also builds what ./run.sh builds, with the same compiler, hardening and
# warnings as errors, and tests core as users run it: optimised, with the normal allocator
# (faults that the sanitizers' allocator hides); there the install test also makes the
# Debian package and checks it.
if [ $# -eq 0 ]; then
  release="${BUILD_DIR}-release"
  ./scripts/configure.sh "$release" -DCMAKE_BUILD_TYPE=Release -DBOOTPAD_TESTS=ON
  cmake --build "$release" -j "$(nproc)" --target bootpad core_tests
  ctest --test-dir "$release" --output-on-failure -j "${TEST_JOBS:-2}" -L 'core|install'
fi
