#!/usr/bin/env bash
# Installs what is missing, builds Bootpad and its tests with AddressSanitizer and
# UndefinedBehaviorSanitizer, and runs every test. Exits non-zero on any failure.
set -euo pipefail
cd "$(dirname "$0")"

./scripts/install-deps.sh test
./scripts/check-format.sh

BUILD_DIR=${BUILD_DIR:-build-test}
./scripts/configure.sh "$BUILD_DIR" -DCMAKE_BUILD_TYPE=Debug -DBOOTPAD_SANITIZE=ON -DBOOTPAD_TESTS=ON
cmake --build "$BUILD_DIR" -j "$(nproc)"
ctest --test-dir "$BUILD_DIR" --output-on-failure -j "${TEST_JOBS:-2}" "$@"
