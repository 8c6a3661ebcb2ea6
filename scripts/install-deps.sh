#!/usr/bin/env bash
# Installs, from Debian's packages, whatever building, running and testing Bootpad needs.
# Does nothing when everything is already present.
set -euo pipefail

PACKAGES=(
  # build
  g++ cmake ninja-build pkg-config clang-format
  qt6-base-dev qt6-base-dev-tools qt6-qpa-plugins libgl-dev
  # drive C: inside a disk image is read and written through mtools
  mtools
  # fonts close to the Windows faces the window is designed with
  fonts-liberation2 fontconfig
  # box drawing and the letters of every code page for faces that lack them, and (extra)
  # faces without box drawing for the tests of that fallback
  fonts-dejavu-core fonts-dejavu-extra
  # end-to-end tests: a real X server, input and screenshots
  xvfb xdotool x11-utils xauth
  # printing tests: a private CUPS scheduler with a PDF queue, PDFs read back
  cups cups-client cups-bsd printer-driver-cups-pdf poppler-utils
  # installing and packaging: icons drawn at build time, the validators of the desktop
  # entry, the AppStream metainfo and the man page, and shlibdeps for the Debian package
  python3 desktop-file-utils appstream man-db groff-base dpkg-dev
  # disk-image tests make their images as a user would
  dosfstools fdisk qemu-utils
  # fuzz targets: clang with libFuzzer
  clang libclang-rt-14-dev
  # benchmarks
  hyperfine time
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
SUDO=""
if [ "$(id -u)" -ne 0 ]; then
  if command -v sudo >/dev/null 2>&1; then SUDO="sudo"; else
    echo "install-deps: need root or sudo to install: ${missing[*]}" >&2
    exit 1
  fi
fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
