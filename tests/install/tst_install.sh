#!/usr/bin/env bash
# Installs the build into a temporary DESTDIR and checks what a desktop gets: the binary,
# a desktop entry, metainfo and a man page that their validators accept, and the icons.
# Usage: tst_install.sh BUILD_DIR
set -euo pipefail
build="$1"
dest="$(mktemp -d)"
trap 'rm -rf "$dest"' EXIT

fail() { echo "FAIL: $*" >&2; exit 1; }

DESTDIR="$dest" cmake --install "$build" --prefix /usr >/dev/null
root="$dest/usr"

[ -x "$root/bin/bootpad" ] || fail "bin/bootpad is missing or not executable"

desktop=("$root"/share/applications/*.desktop)
[ ${#desktop[@]} -eq 1 ] && [ -f "${desktop[0]}" ] || fail "expected one desktop entry"
desktop-file-validate "${desktop[0]}" || fail "desktop-file-validate"
grep -qx 'Exec=bootpad %f' "${desktop[0]}" || fail "Exec is not 'bootpad %f'"
mime="$(sed -n 's/^MimeType=//p' "${desktop[0]}")"
for type in text/plain application/x-bat text/x-ini; do
  [[ ";$mime" == *";$type;"* ]] || fail "MimeType lacks $type"
done

metainfo=("$root"/share/metainfo/*.metainfo.xml)
[ -f "${metainfo[0]}" ] || fail "no metainfo"
appstreamcli validate --no-net "${metainfo[0]}" || fail "appstreamcli validate"
# The whole tree: the metainfo together with the desktop entry it launches.
appstreamcli validate-tree --no-net "$root" || fail "appstreamcli validate-tree"
# The metainfo launches the installed desktop entry.
grep -q "<launchable type=\"desktop-id\">$(basename "${desktop[0]}")</launchable>" \
  "${metainfo[0]}" || fail "the metainfo does not launch $(basename "${desktop[0]}")"

# Every size of the icon the desktop entry names, as a PNG of that size.
icon="$(sed -n 's/^Icon=//p' "${desktop[0]}")"
for size in 16 32 48 64 128 256; do
  png="$root/share/icons/hicolor/${size}x${size}/apps/$icon.png"
  [ -f "$png" ] || fail "no ${size}x${size} icon"
  # The signature, then the IHDR chunk's width and height.
  hex="$(od -An -tx1 -N24 "$png" | tr -d ' \n')"
  sig="${hex:0:16}" w="${hex:32:8}" h="${hex:40:8}"
  [ "$sig" = "89504e470d0a1a0a" ] || fail "$png is not a PNG"
  [ $((16#$w)) -eq "$size" ] && [ $((16#$h)) -eq "$size" ] \
    || fail "$png is $((16#$w))x$((16#$h)), not ${size}x${size}"
done

page="$root/share/man/man1/bootpad.1"
[ -f "$page" ] || fail "no man page"
warnings="$(groff -man -ww -z "$page" 2>&1)"
[ -z "$warnings" ] || fail "groff warns: $warnings"
text="$(MANWIDTH=80 man -l "$page" 2>/dev/null)" || fail "man -l cannot render the page"
for word in BOOTPAD_DRIVE_C WINEPREFIX --help; do
  grep -q -- "$word" <<<"$text" || fail "the man page does not mention $word"
done

echo "install: all checks passed"
