#!/usr/bin/env bash
# Removes what `make install` put under a prefix: uninstall.sh <build folder> <prefix>.
# The list of files comes from the install rules themselves (an install into a scratch folder),
# so it needs no record of an earlier install and survives `make clean`.
set -euo pipefail

build_dir=$1
prefix=${2%/}
[ -n "$prefix" ] || { echo "uninstall: no prefix given" >&2; exit 2; }

stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
DESTDIR="$stage" cmake --install "$build_dir" --prefix "$prefix" >/dev/null

removed=0
while IFS= read -r -d '' file; do
  target="$prefix/${file#"$stage$prefix"/}"
  if [ -e "$target" ] || [ -L "$target" ]; then
    rm -f -- "$target"
    echo "removed $target"
    removed=$((removed + 1))
  fi
done < <(find "$stage$prefix" \( -type f -o -type l \) -print0)

# Folders that only Velmora uses go when they are empty; shared ones stay.
rmdir --ignore-fail-on-non-empty "$prefix/share/doc/velmora" 2>/dev/null || true
[ "$removed" -gt 0 ] || echo "uninstall: nothing of Velmora was installed under $prefix"
