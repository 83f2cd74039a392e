#!/usr/bin/env bash
# Installs what `make install` installs under a prefix: install.sh <build folder> <prefix>.
# The program goes in without its debug information; the build folder keeps the full one.
set -euo pipefail

build_dir=$1
prefix=${2%/}
[ -n "$prefix" ] || { echo "install: no prefix given" >&2; exit 2; }
exec cmake --install "$build_dir" --prefix "$prefix" --strip
