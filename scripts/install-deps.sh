#!/usr/bin/env bash
# Installs the Debian packages that building, testing and running Velmora need.
# Only missing packages are installed; when everything is present this prints nothing.
set -euo pipefail

PACKAGES=(
  # toolchain
  build-essential cmake ninja-build pkg-config ccache clang libclang-rt-14-dev
  # libraries
  qt6-base-dev qt6-svg-dev libgl-dev
  libxcb1-dev libxcb-screensaver0-dev libxcb-dpms0-dev libxcb-xinput-dev libxcb-res0-dev libxcb-shape0-dev libxcb-shm0-dev
  libwayland-dev libwayland-bin wayland-protocols
  libsqlite3-dev liblz4-dev libgtest-dev libgmock-dev libbenchmark-dev
  # runtime: Qt's X11 platform plugin, SVG icons, fonts
  qt6-qpa-plugins libqt6svg6
  fonts-lxgw-wenkai fonts-ebgaramond fonts-noto-color-emoji
  # test tools
  xvfb xauth openbox xcompmgr xdotool x11-utils trayer dbus dbus-x11 python3 python3-dbusmock
)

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
