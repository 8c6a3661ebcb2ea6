#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Configures a build folder with Ninja: scripts/configure.sh BUILD_DIR [cmake options...]
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
build_dir="$1"
shift
cmake -S "$here" -B "$build_dir" -G Ninja "$@" >/dev/null
