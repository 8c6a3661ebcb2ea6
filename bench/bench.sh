#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the benchmarks optimised and prints one table: each of Bootpad's figures beside a
# baseline doing the same work, measured in the same run, the two taking turns; their
# ratio and the goal for it. Times are processor time (user and system), the wall-clock
# ratio beside. A row over its goal says OVER, and then this script exits non-zero.
# Arguments are passed to every benchmark program; BENCH names one to run alone
# (BENCH=bench_find bench/bench.sh).
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
"$here/scripts/install-deps.sh" test
BUILD_DIR="$here/build-bench"
"$here/scripts/configure.sh" "$BUILD_DIR" -DCMAKE_BUILD_TYPE=Release -DBOOTPAD_TESTS=OFF -DBOOTPAD_BENCH=ON
cmake --build "$BUILD_DIR" -j "$(nproc)" >"$BUILD_DIR/build.log" 2>&1 || { cat "$BUILD_DIR/build.log"; exit 1; }
export QT_QPA_PLATFORM=offscreen LC_ALL=C
printf '%-58s %13s %13s %6s  %-7s %s\n' "benchmark (processor time)" "Bootpad" "baseline" "ratio" "goal" "beside"
failed=0
# The programs of the sources, not whatever an older build left in the folder.
for source in "$here"/bench/bench_*.cpp; do
  name="$(basename "$source" .cpp)"
  if [ -n "${BENCH:-}" ] && [ "$name" != "$BENCH" ]; then
    continue
  fi
  if ! "$BUILD_DIR/bench/$name" "$@"; then
    echo "$name: over a goal or failed" >&2
    failed=1
  fi
done
exit "$failed"
