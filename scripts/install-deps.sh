#!/usr/bin/env bash
# Installs the Debian packages Velmora needs: `install-deps.sh run` what building and running the
# program need (make run, make install, make package); `install-deps.sh test` (the default) that
# and the tools of the tests and benchmarks (make build, make test, make bench).
# Only missing packages are installed; when everything is present this prints nothing.
set -euo pipefail

RUN_PACKAGES=(
  # toolchain
  build-essential cmake ninja-build pkg-config ccache
  # libraries
  qt6-base-dev qt6-base-private-dev qt6-svg-dev libgl-dev
  libxcb1-dev libxcb-screensaver0-dev libxcb-dpms0-dev libxcb-xinput-dev libxcb-res0-dev libxcb-shape0-dev
  libxcb-shm0-dev libxcb-xfixes0-dev
  libwayland-dev libwayland-bin wayland-protocols
  libsqlite3-dev liblz4-dev
  # runtime: Qt's X11 platform plugin, SVG icons, fonts
  qt6-qpa-plugins libqt6svg6
  fonts-lxgw-wenkai fonts-ebgaramond fonts-noto-color-emoji
)
TEST_PACKAGES=(
  # test and benchmark libraries; clang builds the fuzz targets; lld links the test programs fast
  libgtest-dev libgmock-dev libbenchmark-dev clang libclang-rt-14-dev lld
  # private desktops and buses
  xvfb xauth openbox xcompmgr xdotool x11-utils trayer dbus dbus-x11 python3 python3-dbusmock chromium
  # install checks: entry and metadata validators, the desktops' autostart readers
  desktop-file-utils appstream libglib2.0-bin systemd
)

case "${1:-test}" in
  run) PACKAGES=("${RUN_PACKAGES[@]}") ;;
  test) PACKAGES=("${RUN_PACKAGES[@]}" "${TEST_PACKAGES[@]}") ;;
  *) echo "usage: install-deps.sh [run|test]" >&2; exit 2 ;;
esac

missing=()
for pkg in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$pkg")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

SUDO=()
if [ "$(id -u)" -ne 0 ]; then
  SUDO=(sudo)
fi

echo "install-deps: installing ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
"${SUDO[@]}" apt-get update -qq
"${SUDO[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
