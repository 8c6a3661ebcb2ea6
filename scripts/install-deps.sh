#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs, from Debian's packages, what Bootpad needs:
#   scripts/install-deps.sh run    building and running (./run.sh)
#   scripts/install-deps.sh test   that, and the tools the tests use (./test.sh)
# Does nothing when everything is already present. When another apt or dpkg holds the
# package locks, it waits for them (up to BOOTPAD_APT_WAIT seconds, default 900).
set -euo pipefail

# What building and running need. One package per line, grouped by what needs it.
RUN_PACKAGES=(
  # the compiler and the build
  g++
  cmake
  ninja-build
  pkg-config
  python3 # draws the desktop icons at build time
  # Qt
  qt6-base-dev
  qt6-base-dev-tools
  qt6-qpa-plugins
  libgl-dev
  qt6-translations-l10n # Qt's own dialogs and buttons in the user's language
  # lrelease and its CMake functions: our own dialogs' translations are compiled at build time
  qt6-tools-dev
  qt6-tools-dev-tools
  qt6-l10n-tools
  # drive C: inside a disk image is read and written through mtools
  mtools
  # container disks (qcow2, VDI, VHD, VHDX, VMDK) are reached through QEMU's block layer,
  # exported as a raw view through FUSE to a private mount point
  qemu-system-common
  fuse3
  # fonts close to the Windows faces the window is designed with
  fonts-liberation2
  fontconfig
  # box drawing and the letters of every code page for faces that lack them
  fonts-dejavu-core
)

# What the tests add.
TEST_PACKAGES=(
  clang-format
  # end-to-end tests: a real X server, input and screenshots
  xvfb
  xdotool
  x11-utils
  xauth
  # printing tests: a private CUPS scheduler with a PDF queue, PDFs read back
  cups
  cups-client
  cups-bsd
  printer-driver-cups-pdf
  poppler-utils
  # installing and packaging: the validators of the desktop entry, the AppStream
  # metainfo and the man page, shlibdeps for the Debian package, and its checker
  desktop-file-utils
  appstream
  man-db
  groff-base
  dpkg-dev
  lintian
  # faces without box drawing, for the tests of the fallback font
  fonts-dejavu-extra
  # disk-image tests make their images as a user would
  dosfstools
  fdisk
  qemu-utils
  # a running emulator that holds a container disk
  qemu-system-x86
  # the sanitizer build and the fuzz targets: clang with its linker and libFuzzer
  clang
  lld
  libclang-rt-14-dev
  # benchmarks
  hyperfine
  time
)

case "${1:-}" in
run) PACKAGES=("${RUN_PACKAGES[@]}") ;;
test) PACKAGES=("${RUN_PACKAGES[@]}" "${TEST_PACKAGES[@]}") ;;
*)
  echo "usage: $0 run|test" >&2
  exit 2
  ;;
esac

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
SUDO=()
if [ "$(id -u)" -ne 0 ]; then
  if command -v sudo >/dev/null 2>&1; then SUDO=(sudo); else
    echo "install-deps: need root or sudo to install: ${missing[*]}" >&2
    exit 1
  fi
fi
export DEBIAN_FRONTEND=noninteractive
wait_seconds="${BOOTPAD_APT_WAIT:-900}"

# Runs an apt-get command, and while it fails only because another process holds one of
# apt's or dpkg's locks, waits and runs it again. dpkg's own locks are waited for by apt
# itself (DPkg::Lock::Timeout); the package lists and the download cache are not.
apt_waiting() {
  local log deadline status
  log="$(mktemp)"
  deadline=$((SECONDS + wait_seconds))
  while true; do
    status=0
    "${SUDO[@]}" apt-get -o DPkg::Lock::Timeout="$wait_seconds" "$@" 2>"$log" || status=$?
    cat "$log" >&2
    if [ "$status" -eq 0 ]; then
      rm -f "$log"
      return 0
    fi
    if ! grep -qE 'Could not get lock|Unable to lock|Unable to acquire' "$log" \
      || [ "$SECONDS" -ge "$deadline" ]; then
      rm -f "$log"
      return "$status"
    fi
    echo "install-deps: another package manager is running; waiting for it" >&2
    sleep 5
  done
}

apt_waiting update -qq
apt_waiting install -y -qq --no-install-recommends "${missing[@]}"
