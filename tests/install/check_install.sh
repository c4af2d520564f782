#!/usr/bin/env bash
# Installs the build into a temporary prefix and checks what a user's desktop
# needs: the programs run, the guide and its pictures are beside them, the
# launcher is valid and names an installed program and icon.
# Usage: check_install.sh BUILD_DIR "PROGRAMS" "ICON_SIZES"
set -euo pipefail

build=$1 programs=$2 icon_sizes=$3
prefix=$(mktemp -d "${TMPDIR:-/tmp}/quorvel-install-XXXXXX")
trap 'rm -rf "$prefix"' EXIT
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

cmake --install "$build" --prefix "$prefix" >/dev/null

for program in $programs; do
  exe=$prefix/bin/$program
  if [[ ! -x $exe ]]; then fail "$exe is not installed"; continue; fi
  # The window program must not need a display to answer --help.
  if ! out=$(cd "$prefix" && QT_QPA_PLATFORM=offscreen timeout 20 "$exe" --help 2>&1); then
    fail "$program --help failed: $out"
  elif ! grep -qi usage <<<"$out"; then
    fail "$program --help prints no usage: $out"
  fi
done

guide_dir=$prefix/share/doc/quorvel
guide=$guide_dir/user-guide.md
if [[ ! -f $guide ]]; then
  fail "the user guide is not at $guide, where Help looks for it"
else
  # Every picture and page the guide links to is installed with it.
  while read -r target; do
    [[ $target == http* ]] && continue
    [[ -f $guide_dir/${target%%#*} ]] || fail "the guide links to $target, which is not installed"
  done < <(grep -o '](\([^)#]*\)[^)]*)' "$guide" | sed 's/^](\(.*\))$/\1/')
fi

if [[ " $programs " == *" quorvel "* ]]; then
  desktop_file=$prefix/share/applications/quorvel.desktop
  if [[ ! -f $desktop_file ]]; then
    fail "no launcher at $desktop_file"
  else
    grep -qx 'Exec=quorvel' "$desktop_file" || fail "the launcher does not run quorvel"
    grep -q '^Categories=.*Graphics;' "$desktop_file" || fail "the launcher is not under Graphics"
    if command -v desktop-file-validate >/dev/null; then
      desktop-file-validate "$desktop_file" || fail "desktop-file-validate rejects the launcher"
    fi
  fi
  for size in $icon_sizes; do
    icon=$prefix/share/icons/hicolor/${size}x${size}/apps/quorvel.png
    if [[ ! -f $icon ]]; then fail "no icon $icon"; continue; fi
    # PNG signature, then the IHDR chunk's width and height.
    header=$(od -An -tx1 -N24 "$icon" | tr -d ' \n')
    expected=$(printf '89504e470d0a1a0a0000000d49484452%08x%08x' "$size" "$size")
    [[ $header == "$expected" ]] || fail "$icon is not a ${size}x${size} PNG"
  done
fi

if [[ $failures -ne 0 ]]; then
  echo "install check: $failures failure(s)" >&2
  exit 1
fi
echo "install check: $(find "$prefix" -type f | wc -l) files installed and checked"
