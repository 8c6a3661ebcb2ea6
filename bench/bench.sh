#!/usr/bin/env bash
# Builds the benchmarks optimised and prints one table: each figure beside a baseline
# measured in the same run, and their ratio. Machines are noisy: read the ratios.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
"$here/scripts/install-deps.sh" test
BUILD_DIR="$here/build-bench"
"$here/scripts/configure.sh" "$BUILD_DIR" -DCMAKE_BUILD_TYPE=Release -DBOOTPAD_TESTS=OFF -DBOOTPAD_BENCH=ON
cmake --build "$BUILD_DIR" -j "$(nproc)" >"$BUILD_DIR/build.log" 2>&1 || { cat "$BUILD_DIR/build.log"; exit 1; }
export QT_QPA_PLATFORM=offscreen LC_ALL=C
printf '%-52s %14s %14s %7s\n' "benchmark" "Bootpad" "baseline" "ratio"
for b in "$BUILD_DIR"/bench/bench_*; do
  [ -f "$b" ] && [ -x "$b" ] || continue
  "$b" "$@"
done
