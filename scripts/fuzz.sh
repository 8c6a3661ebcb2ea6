#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the libFuzzer targets of tests/fuzz with clang in build-fuzz and runs each for
# SECONDS (default 60), or only TARGET (documentfile, dospath, printlayout, replaceall):
#   scripts/fuzz.sh [SECONDS] [TARGET]
# Each target starts from its seed corpus in tests/fuzz/corpus, copied to a temporary
# folder: what the fuzzer adds is thrown away. A failing input is kept in
# build-fuzz/artifacts. Exits 77 (skipped) when clang cannot build fuzzers here.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
seconds="${1:-60}"
only="${2:-}"
build="${FUZZ_BUILD_DIR:-$here/build-fuzz}"
targets=(documentfile dospath printlayout replaceall)

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

probe='extern "C" int LLVMFuzzerTestOneInput(const unsigned char *, unsigned long) { return 0; }'
if ! command -v clang++ >/dev/null 2>&1 \
  || ! echo "$probe" | clang++ -x c++ -fsanitize=fuzzer,address - -o "$work/probe" 2>/dev/null; then
  echo "fuzz: clang++ with libFuzzer is not available; skipped"
  exit 77
fi

if [ ! -f "$build/build.ninja" ]; then
  # -O1 and line tables: quick to build, fast enough to fuzz, and a crash's stack still
  # names its lines.
  cmake -S "$here" -B "$build" -G Ninja -DCMAKE_CXX_COMPILER=clang++ \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -gline-tables-only" \
    -DBOOTPAD_FUZZ=ON -DBOOTPAD_TESTS=OFF >/dev/null
fi
[ -n "$only" ] && targets=("$only")
cmake --build "$build" --target "${targets[@]/#/fuzz_}"

mkdir -p "$build/artifacts"
for t in "${targets[@]}"; do
  corpus="$work/$t"
  mkdir -p "$corpus"
  cp "$here/tests/fuzz/corpus/$t/"* "$corpus/"
  echo "fuzz: $t for ${seconds}s"
  ASAN_OPTIONS=detect_leaks=1 "$build/tests/fuzz/fuzz_$t" "$corpus" \
    -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
    -artifact_prefix="$build/artifacts/$t-" 2>"$work/$t.log" \
    || { tail -n 60 "$work/$t.log"; echo "fuzz: $t FAILED"; exit 1; }
  grep -E '^Done [0-9]+ runs' "$work/$t.log" || true
done
