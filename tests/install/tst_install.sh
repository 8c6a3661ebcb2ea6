#!/usr/bin/env bash
# Installs the build into a temporary DESTDIR and checks what a desktop gets: the binary,
# a desktop entry, metainfo and a man page that their validators accept, the icons and
# the translations; that the source tree carries the licence's full text; then, with
# "package", makes the Debian package of the build and checks it with lintian, hardening
# included (a tree built with sanitizers is neither hardened nor ever packaged).
# Usage: tst_install.sh BUILD_DIR [package|no-package]
set -euo pipefail
build="$1"
package="${2:-package}"
source_dir="$(cd "$(dirname "$0")/../.." && pwd)"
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
[[ ";$mime" == *";text/plain;"* ]] || fail "MimeType lacks text/plain"
# Only types that the installed MIME database knows: any other matches no file.
IFS=';' read -ra types <<<"$mime"
for type in "${types[@]}"; do
  grep -qx -- "$type" /usr/share/mime/types || fail "the MIME database does not know $type"
done
# Batch and INI files match a type the entry names: their glob's type in the database
# (the heaviest first), or plain text, which the database gives a text file of no glob.
for name in autoexec.bat system.ini; do
  type="$(python3 - "$name" <<'EOF'
import fnmatch, sys
for line in open('/usr/share/mime/globs2', encoding='utf-8'):
    fields = line.rstrip('\n').split(':')
    if not line.startswith('#') and fnmatch.fnmatch(sys.argv[1], fields[2].lower()):
        print(fields[1])
        break
else:
    print('text/plain')
EOF
)"
  [[ ";$mime" == *";$type;"* ]] || fail "$name is $type, which the entry does not name"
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
svg="$root/share/icons/hicolor/scalable/apps/$icon.svg"
[ -f "$svg" ] || fail "no scalable icon"
python3 -c 'import sys, xml.dom.minidom as m
svg = m.parse(sys.argv[1]).documentElement
sys.exit(svg.tagName != "svg" or not svg.getAttribute("viewBox"))' "$svg" \
  || fail "$svg is not an SVG picture with a viewBox"

page="$root/share/man/man1/bootpad.1.gz"
[ -f "$page" ] || fail "no compressed man page"
warnings="$(zcat "$page" | groff -man -ww -z 2>&1)"
[ -z "$warnings" ] || fail "groff warns: $warnings"
text="$(MANWIDTH=80 man -l "$page" 2>/dev/null)" || fail "man -l cannot render the page"
for word in BOOTPAD_DRIVE_C WINEPREFIX --help; do
  grep -q -- "$word" <<<"$text" || fail "the man page does not mention $word"
done

# Our own dialogs' catalogue, compiled at build time, where the program looks for it.
[ -s "$root/share/bootpad/translations/bootpad_ru.qm" ] || fail "no Russian catalogue installed"

# The GPL asks for its text to come with the program: COPYING holds it whole.
copying="$source_dir/COPYING"
[ -f "$copying" ] || fail "no COPYING in the source tree"
grep -q '^                    GNU GENERAL PUBLIC LICENSE$' "$copying" \
  && grep -q '^                       Version 3, 29 June 2007$' "$copying" \
  && grep -q '^                     END OF TERMS AND CONDITIONS$' "$copying" \
  || fail "COPYING is not the full text of the GPL version 3"
if [ -f /usr/share/common-licenses/GPL-3 ]; then
  cmp -s "$copying" /usr/share/common-licenses/GPL-3 || fail "COPYING differs from the GPL-3 text"
fi
grep -q 'SPDX-License-Identifier: GPL-3.0-or-later' "$source_dir/LICENSE" \
  || fail "LICENSE lost its notice"

doc="$root/share/doc/bootpad"
grep -q '^Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' \
  "$doc/copyright" || fail "no machine-readable copyright file"
grep -q '^License: GPL-3+' "$doc/copyright" || fail "the copyright file names no GPL-3+"
zcat "$doc/changelog.Debian.gz" | head -n1 | grep -q '^bootpad (' || fail "no Debian changelog"

if [ "$package" != package ]; then
  echo "install: all checks passed (the package is checked in a hardened tree)"
  exit 0
fi

# The Debian package of this build, as cpack makes it, and what lintian says of it.
cpack -G DEB --config "$build/CPackConfig.cmake" -B "$dest/package" >/dev/null \
  || fail "cpack -G DEB"
deb=("$dest"/package/bootpad_*.deb)
[ -f "${deb[0]}" ] || fail "cpack made no package"
# The translated buttons need Qt's catalogues, which the package brings in.
recommends="$(dpkg-deb -f "${deb[0]}" Recommends)"
[[ ", $recommends," == *", qt6-translations-l10n,"* ]] \
  || fail "the package does not recommend qt6-translations-l10n: $recommends"
description="$(dpkg-deb -f "${deb[0]}" Description)"
grep -qi 'mounted disk image' <<<"$description" && fail "the description says images are mounted"
grep -q 'without mounting' <<<"$description" || fail "the description does not say how images are edited"
# The packaged program is hardened as dpkg-buildflags asks: position-independent, bound
# at start-up, stack-protected and fortified, and stripped of symbols and notes.
unpacked="$dest/unpacked"
dpkg-deb -x "${deb[0]}" "$unpacked"
binary="$unpacked/usr/bin/bootpad"
readelf -h "$binary" | grep -q 'Type:.*DYN' || fail "the program is not position-independent"
readelf -d "$binary" | grep -q 'FLAGS.*BIND_NOW' || fail "the program is not bound at start-up"
readelf -lW "$binary" | grep -q 'GNU_RELRO' || fail "the program has no read-only relocations"
symbols="$(readelf --dyn-syms -W "$binary")"
grep -q '__stack_chk_fail' <<<"$symbols" || fail "the program is not stack-protected"
grep -qE '__[a-z0-9_]+_chk' <<<"$(grep -v __stack_chk_fail <<<"$symbols")" \
  || fail "the program calls no fortified function"
readelf -SW "$binary" | grep -qE ' \.(symtab|comment|note) ' && fail "the program is not stripped"
# Errors and warnings fail; of the informational tags, those of hardening and stripping.
report="$(lintian -I --fail-on error,warning "${deb[0]}")" \
  || fail "lintian reports errors or warnings: $report"
tags="$(grep -E '^I: [^ ]+: (hardening-[a-z-]+|binary-has-unneeded-section)' <<<"$report" || true)"
[ -z "$tags" ] || fail "lintian: $tags"

echo "install: all checks passed"
