#!/usr/bin/env bash
# Configures a build folder: scripts/configure.sh BUILD_DIR [cmake options...]
# When source files have been added or removed since the folder was last configured, the
# moc output is dropped so that it is made again: Qt's automatic moc does not notice a new
# header with Q_OBJECT in an existing folder, and the link would fail.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
build_dir="$1"
shift

stamp="$build_dir/.source-list"
sources=$(cd "$here" && find app core ui tests bench -type f \( -name '*.h' -o -name '*.cpp' \) 2>/dev/null | sort | md5sum)
if [ -d "$build_dir" ] && [ "$(cat "$stamp" 2>/dev/null)" != "$sources" ]; then
  find "$build_dir" -maxdepth 2 -type d -name '*_autogen' -exec rm -rf {} +
fi
cmake -S "$here" -B "$build_dir" -G Ninja "$@" >/dev/null
echo "$sources" >"$stamp"
