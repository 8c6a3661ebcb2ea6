#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs what is missing, builds an optimised Bootpad and starts it: ./run.sh [FILE]
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"

"$here/scripts/install-deps.sh" run

BUILD_DIR="$here/build-release"
"$here/scripts/configure.sh" "$BUILD_DIR" -DCMAKE_BUILD_TYPE=Release -DBOOTPAD_TESTS=OFF
cmake --build "$BUILD_DIR" -j "$(nproc)" --target bootpad
exec "$BUILD_DIR/bootpad" "$@"
