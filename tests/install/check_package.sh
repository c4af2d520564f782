#!/usr/bin/env bash
# Builds the .deb with CPack into a temporary folder and checks its
# dependencies and that it holds the programs, the launcher and the icons.
# Usage: check_package.sh BUILD_DIR "PROGRAMS"
set -euo pipefail

build=$1 programs=$2
out=$(mktemp -d "${TMPDIR:-/tmp}/quorvel-deb-XXXXXX")
trap 'rm -rf "$out"' EXIT
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

if ! log=$(cpack -G DEB --config "$build/CPackConfig.cmake" -B "$out" 2>&1); then
  echo "$log" >&2
  exit 1
fi
deb=$(find "$out" -maxdepth 1 -name 'quorvel_*.deb' -print -quit)
[[ -n $deb ]] || { echo "FAIL: cpack made no quorvel_*.deb: $log" >&2; exit 1; }

depends=$(dpkg-deb -f "$deb" Depends)
for package in libqt6widgets6 libqt6gui6 libqt6core6; do
  [[ $depends == *"$package"* ]] || fail "the package does not depend on $package: $depends"
done
[[ -n $(dpkg-deb -f "$deb" Maintainer) ]] || fail "the package names no maintainer"
[[ -n $(dpkg-deb -f "$deb" Description) ]] || fail "the package has no description"

contents=$(dpkg-deb -c "$deb")
wanted=(./usr/share/doc/quorvel/user-guide.md)
for program in $programs; do wanted+=("./usr/bin/$program"); done
if [[ " $programs " == *" quorvel "* ]]; then
  wanted+=(./usr/share/applications/quorvel.desktop
           ./usr/share/icons/hicolor/48x48/apps/quorvel.png)
fi
for path in "${wanted[@]}"; do
  grep -q " $path\$" <<<"$contents" || fail "the package lacks $path"
done

if [[ $failures -ne 0 ]]; then exit 1; fi
echo "package check: $(basename "$deb"), depends on $depends"
